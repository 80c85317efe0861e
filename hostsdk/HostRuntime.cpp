/*
 * Implements the host's free operations by forwarding each to the one runtime stored by
 * SetHostRuntime, and converts PMString text between UTF-8 and UTF-16. The runtime pointer is
 * process-wide state that every call reads. While it is null the operations answer null, kFailure,
 * the cancel button or an empty string instead of reaching a host.
 */
#include "HostRuntime.h"

// The runtime library shared by the host and its plug-ins: one installed host for the
// whole process, whichever library calls.
namespace {
IHostRuntime* gRuntime = nullptr;

// Encodes one code point as one to four UTF-8 bytes, chosen by its size; for example U+00E9 gives
// 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
}  // namespace

void SetHostRuntime(IHostRuntime* runtime) { gRuntime = runtime; }

ISession* GetExecutionContextSession() { return gRuntime ? gRuntime->GetSession() : nullptr; }

IObjectModel* GetObjectModelInstance() {
    // The session owns its object model; the reference taken here is handed back at once.
    InterfacePtr<IObjectModel> objectModel(GetExecutionContextSession(), kObjectModelIID);
    return objectModel.get();
}

IPMUnknown* CreateObject(IObjectModel* objectModel, ClassID classID, PMIID iid) {
    return objectModel ? objectModel->CreateInstance(classID, iid) : nullptr;
}

IPMUnknown* UtilsBoss::QueryUtils(PMIID iid) { return gRuntime ? gRuntime->QueryUtils(iid) : nullptr; }

ICommand* CmdUtils::CreateCommand(ClassID commandClass) {
    return gRuntime ? gRuntime->CreateCommand(commandClass) : nullptr;
}

ErrorCode CmdUtils::ProcessCommand(ICommand* command) {
    // A null command fails here without reaching the runtime.
    return gRuntime && command ? gRuntime->ProcessCommand(command) : kFailure;
}

IPMUnknown* QueryPreferences(PMIID iid, const IActiveContext* context) {
    return gRuntime ? gRuntime->QueryPreferences(iid, context) : nullptr;
}

IDataBase* GetDataBase(const IPMUnknown* object) {
    return gRuntime && object ? gRuntime->GetDataBase(object) : nullptr;
}

std::int32_t CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                                const PMString& button3, std::int32_t defaultButton, std::int32_t cancelButton) {
    // With no runtime the alert answers the cancel button, as though the user had cancelled.
    return gRuntime ? gRuntime->ModalAlert(message, button1, button2, button3, defaultButton, cancelButton)
                    : cancelButton;
}

PMString FileUtils::SysFileToPMString(const IDFile& file) { return PMString(file.GetNativePath()); }

PMString PMString::FromUtf8(std::string_view utf8, Translate translate) {
    std::u16string units;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Counts the continuation bytes from the lead byte's high bits: 110xxxxx means one,
        // 1110xxxx two and 11110xxx three. A stray continuation byte or any other lead gives -1.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // A multi-byte sequence must end inside the text; a single byte always fits.
        bool ok = extra >= 0 && i + extra < utf8.size() + (extra == 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + k]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        // A bad or cut-off sequence becomes one U+FFFD, and decoding resumes at the next byte, so
        // only the lead byte is lost.
        if (!ok) {
            units += u'\uFFFD';
            ++i;
            continue;
        }
        i += std::size_t(extra) + 1;
        // Code points above U+FFFF become a surrogate pair; U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            units += char16_t(0xD800 + (c >> 10));
            units += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            units += char16_t(c);
        }
    }
    return PMString(std::move(units), translate);
}

std::string PMString::ToUtf8() const {
    std::string out;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        char32_t c = units_[i];
        // A high surrogate followed by a low one joins into one code point; an unpaired surrogate
        // is written as U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 && units_[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units_[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

PMString ErrorUtils::PMGetGlobalErrorString() { return gRuntime ? gRuntime->GetLastErrorText() : PMString(); }

void ErrorUtils::PMSetGlobalErrorCode(ErrorCode code) {
    // Only kSuccess reaches the runtime, where it clears the last error; any other code leaves
    // that error as it is.
    if (gRuntime && code == kSuccess) gRuntime->ClearLastError();
}
