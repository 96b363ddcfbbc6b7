#pragma once
// The page cipher of company copies, worked out by OpenSSL. A copy is SQLite3 Multiple Ciphers' default
// format: ChaCha20 over each page with a Poly1305 tag and a fresh nonce in the page's reserved bytes, and a
// key derived from the passphrase and the file's salt by PBKDF2-HMAC-SHA256. The library's own code for it
// is portable C and decrypting a page costs about three times what OpenSSL's vector code takes, on every
// page a statement reads that its connection's cache does not hold. This implementation writes and reads
// exactly the same bytes (the library reads what it writes and the other way round); only the speed differs.

// The name under which the cipher library knows this implementation.
inline constexpr char kCopyPageCipherName[] = "chacha20_evp";

// Registers the implementation once per process and makes it the cipher of every connection keyed after
// the call (until then connections use the library's own code, which reads the same files). Gives its
// cipher index, or 0 when the library refused it (the library's own code then stays in use).
int installCopyPageCipher();
