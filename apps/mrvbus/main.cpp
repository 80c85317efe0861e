// mrvbus: a diagnostic tool for the message bus.
//   mrvbus status                                      every registry entry with its process's state
//   mrvbus listen [--count N] [--tick-ms MS] [--id M]...   print received messages as JSON lines; with
//                                                      --count, stop after the tick that brought the N-th
//   mrvbus send PID MSGID [FILE]                       send FILE (or stdin); 0 taken, 3 not taken, 2 error
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "IdleLoop.h"
#include "Json.h"
#include "StderrLog.h"
#include "Usage.h"
#include "connector/GPPIPCManager.h"
#include "foundation/GException.h"
#include "foundation/GIdleTick.h"
#include "platform/ProcessInfo.h"
#include "platform/System.h"

namespace {

// Exit codes: 0 for status, listen and a send that was taken; 2 for usage errors and failures; 3
// only from send, when the target still runs but did not take the message.
constexpr int kExitTaken = 0;
constexpr int kExitError = 2;
constexpr int kExitNotTaken = 3;

const char kUsage[] =
    "usage: mrvbus status\n"
    "       mrvbus listen [--count N] [--tick-ms MS] [--id M]...\n"
    "       mrvbus send PID MSGID [FILE]\n";

const char kHelp[] =
    "usage: mrvbus status\n"
    "       mrvbus listen [--count N] [--tick-ms MS] [--id M]...\n"
    "       mrvbus send PID MSGID [FILE]\n"
    "Shows the message bus, listens on it and sends to it.\n"
    "  status  one line per registry entry: process, registration, busy, state (0 not registered,\n"
    "          1 unreachable, 2 reachable)\n"
    "  listen  registers, subscribes to the identifiers (145 and 146 by default) and prints each message\n"
    "          as a JSON line; stops after the tick that brought the N-th message, or on SIGINT/SIGTERM\n"
    "  send    sends the bytes of FILE (or of stdin) to process PID as message MSGID\n"
    "Exit codes: 0 done (a send taken), 2 bad usage or an error, 3 a send not taken.\n";

// Each usage error goes out with the program name and the short usage. It answers
// tools::kUsageError, which is 2, the same as kExitError.
int Usage(const std::string& reason) { return tools::UsageError("mrvbus", reason, kUsage); }

// Accepts only plain decimal digits, at most ten, so signs, spaces and hex are refused and
// std::stoull can never overflow. The range check then turns away values such as "4294967296" that
// need more than 32 bits. Leading zeros pass: "0000000007" gives 7. On refusal `value` is left as
// it was.
bool ParseNumber(const std::string& text, std::uint32_t& value) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long n = std::stoull(text);
    if (n > 0xFFFFFFFFull) return false;
    value = static_cast<std::uint32_t>(n);
    return true;
}

// Encodes three input bytes as four digits, with '=' padding. Example: 4 bytes make one full group
// in the loop; then i is 3 and one byte remains, giving two digits and "==", so 8 characters in
// all. An empty input gives an empty string.
std::string Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Each byte goes through unsigned char so that values above 127 don't sign-extend into the
        // 24-bit group.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return out;
}

// Prints every message it gets, also past its limit: a message drained from the queue in
// the tick that reached the limit is taken, and must not be lost.
class Printer : public GPPIPCReceiver {
public:
    explicit Printer(std::uint64_t limit) : limit_(limit) {}
    void Receive(std::uint32_t sender, std::uint32_t message, const GBuffer& payload) override {
        // Each message becomes one JSON line. A payload that is valid UTF-8 goes in as a JSON
        // string, anything else as Base64, and "encoding" tells which. The flush lets a reader on
        // a pipe see each line as it arrives.
        const std::string& bytes = payload.Bytes();
        std::cout << "{\"sender\":" << sender << ",\"message\":" << message;
        if (IsValidUtf8(bytes)) std::cout << ",\"encoding\":\"utf8\",\"payload\":" << JsonString(bytes);
        else std::cout << ",\"encoding\":\"base64\",\"payload\":\"" << Base64(bytes) << "\"";
        std::cout << "}\n" << std::flush;
        ++count_;
    }
    // A limit of 0 means no limit, so this never becomes true. The count can pass the limit within
    // one tick, which is why the test is >= and not ==.
    bool Done() const { return limit_ != 0 && count_ >= limit_; }

private:
    std::uint64_t limit_;
    std::uint64_t count_ = 0;
};

// Any state other than the two reachable kinds, kNotRegistered included, is named
// "not-registered".
const char* StateName(int state) {
    switch (state) {
        case GPPIPCManager::kReachable: return "reachable";
        case GPPIPCManager::kUnreachable: return "unreachable";
        default: return "not-registered";
    }
}

// Prints one tab-separated header, then one line per registry entry, with the state as its number
// and then its name after a space, e.g. "2 reachable". An empty registry prints only the header.
int Status() {
    GPPIPCManager& manager = *GPPIPCManager::GetInstance();
    std::cout << "process\tregistration\tbusy\tstate\n";
    for (const GPPIPCFormat::Entry& e : manager.GetRegistryEntries()) {
        const int state = manager.GetProcessState(e.process);
        std::cout << e.process << '\t' << e.registration << '\t' << e.busy << '\t' << state << ' ' << StateName(state)
                  << '\n';
    }
    return 0;
}

// Options come in pairs of name and number. A trailing option without its number is refused before
// its name is checked. A later --count or --tick-ms replaces an earlier one, and each --id adds an
// identifier.
int Listen(const std::vector<std::string>& args) {
    std::uint32_t count = 0;
    std::uint32_t tickMs = 1000;
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        std::uint32_t value = 0;
        if (i + 1 >= args.size() || !ParseNumber(args[i + 1], value))
            return Usage("'listen' takes " + args[i] + " with a number");
        if (args[i] == "--count") count = value;
        else if (args[i] == "--tick-ms") tickMs = value;
        else if (args[i] == "--id") ids.push_back(value);
        else return Usage("'listen' does not take '" + args[i] + "'");
    }
    // The default identifiers apply only when no --id was given; given ones replace them rather
    // than add to them.
    if (ids.empty()) ids = {145, 146};

    Printer printer(count);
    GPPIPCManager& manager = *GPPIPCManager::GetInstance();
    // The printer lives on this stack frame, so it has to be unsubscribed again before Listen
    // returns.
    for (std::uint32_t id : ids) manager.Subscribe(id, &printer);
    std::cerr << "mrvbus: listening as process " << GProcessInfo::GetInstance().GetCurrentProcessId() << "\n";
    // Passes printer.Done() as the stop test and, as the wait, a wait on the bus for at most the
    // tick's milliseconds.
    RunIdleLoop(
        static_cast<int>(tickMs), [&] { return printer.Done(); }, [&](int ms) { manager.WaitForMessages(ms); });
    // Leave comes before the unsubscribing so that the printer is still subscribed while the rest
    // of the queue is handed out.
    manager.Leave();  // prints what is still queued
    for (std::uint32_t id : ids) manager.UnSubscribe(id, &printer);
    return 0;
}

// The payload is read before the target is checked, so stdin is consumed even when the send is
// then refused.
int Send(const std::vector<std::string>& args) {
    std::uint32_t process = 0;
    std::uint32_t message = 0;
    if (args.size() < 2 || args.size() > 3) return Usage("'send' takes PID MSGID [FILE]");
    if (!ParseNumber(args[0], process)) return Usage("'send' takes a process number, not '" + args[0] + "'");
    if (!ParseNumber(args[1], message)) return Usage("'send' takes a message number, not '" + args[1] + "'");
    std::string bytes;
    if (args.size() == 3) {
        // By its wide name on Windows, where a narrow one goes through the ANSI code page.
        std::ifstream in(std::filesystem::u8path(args[2]), std::ios::binary);
        if (!in) {
            std::cerr << "mrvbus: " << GSimpleException(kErrFileNotFound, args[2]).what() << "\n";
            return kExitError;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    GPPIPCManager& manager = *GPPIPCManager::GetInstance();
    // Only a target with no registration is refused up front; an unreachable one is still tried.
    if (manager.GetProcessState(process) == GPPIPCManager::kNotRegistered) {
        std::cerr << "mrvbus: " << GSimpleException(kErrIPCNotListening).what() << "\n";
        return kExitError;
    }
    // A refused send is split two ways: a process that no longer exists is an error (2), and a
    // running one that did not take the message gives 3.
    if (manager.Send(process, message, GBuffer(bytes))) return kExitTaken;
    if (!GProcessInfo::GetInstance().ProcessExists(process)) {
        std::cerr << "mrvbus: " << GSimpleException(kErrIPCNotRunning).what() << "\n";
        return kExitError;
    }
    return kExitNotTaken;
}

}  // namespace

// Help and usage problems are answered before logging or the IPC layer start, so they never touch
// the bus.
int main(int argc, char** argv) {
    const std::vector<std::string> all = platform::ProgramArguments(argc, argv);
    if (tools::AsksForHelp(all)) return tools::Help(kHelp);
    if (all.empty()) return Usage("no command given");
    const std::string command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    if (command != "status" && command != "listen" && command != "send") return Usage("unknown command '" + command + "'");
    if (command == "status" && !args.empty()) return Usage("'status' takes no arguments");
    LogToStderr("mrvbus");
    // Stays kExitError if a command throws before assigning to it.
    int code = kExitError;
    try {
        StartIPCLayer();
        if (command == "status") code = Status();
        else if (command == "listen") code = Listen(args);
        else code = Send(args);
        // An exception thrown here also lands in the handler below, which then tries to end the
        // layer a second time.
        EndIPCLayer();
    } catch (const GException& e) {
        std::cerr << "mrvbus: " << e.what() << "\n";
        // Ending the layer is tried even after a failure. A second failure is only logged as a
        // warning, so the first error and exit code 2 stand.
        try {
            EndIPCLayer();
        } catch (const GException& error) {
            GLog(GLogLevel::kWarning, "mrvbus", std::string("leaving the bus failed: ") + error.what());
        }
        return kExitError;
    }
    return code;
}
