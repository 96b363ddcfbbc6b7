#pragma once
// The HKDF info label of sealed statement payloads: the protocol and its version. The device and the
// server (and the cloud stand-in) must use the same text.
inline constexpr char kQueryEnvelopeInfo[] = "velmora/server-sql/query-envelope/v1";
