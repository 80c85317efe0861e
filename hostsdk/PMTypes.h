#pragma once

#include <cstdint>

// Marks what the host's runtime library offers plug-ins.
#if defined(_WIN32)
#define HOSTSDK_API __declspec(dllexport)
#else
#define HOSTSDK_API __attribute__((visibility("default")))
#endif

// The host's scalar types. Identifiers live in separate spaces: a class, an interface, an
// implementation and an action may share a number.
using ClassID = std::uint32_t;           // a kind of host object (a "boss")
using PMIID = std::uint32_t;             // an interface of a host object
using ImplementationID = std::uint32_t;  // an implementation that a plug-in registers
using ActionID = std::uint32_t;          // a menu command
using PluginID = std::uint32_t;          // what the host assigns to a loaded plug-in
using UID = std::uint32_t;               // an object inside a document's or book's database
using ErrorCode = std::int32_t;          // 0 is success
using PMReal = double;

constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;
// The user cancelled the command while it ran: nothing was made, and nothing is to be told.
constexpr ErrorCode kCancel = 2;
constexpr UID kInvalidUID = 0;
constexpr ClassID kInvalidClass = 0;
