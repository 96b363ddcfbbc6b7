#!/usr/bin/env python3
"""An independent SRP-6a computation for the sign-in tests: reads the inputs as JSON on stdin and prints
A, B, the verifier, both derived keys and the claim signature as JSON. Standard library only."""
import base64, hashlib, hmac, json, sys

N = int(
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F"
    "83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B"
    "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF6955817183995497CEA956AE515D2261898FA0510"
    "15728E5A8AAAC42DAD33170D04507A33A85521ABDF1CBA64ECFB850458DBEF0A8AEA71575D060C7DB3970F85A6E1E4C7"
    "ABF5AE8CDB0933D71E8C94E04A25619DCEE3D2261AD2EE6BF12FFA06D98A0864D87602733EC86A64521F2B18177B200C"
    "BBE117577A615D6C770988C0BAD946E208E24FA074E5AB3143DB5BFCE0FD108E4B82D120A93AD2CAFFFFFFFFFFFFFFFF", 16)
g = 2


def pad_hex(n):
    h = format(n, "x")
    if len(h) % 2:
        h = "0" + h
    elif h[0] in "89abcdef":
        h = "00" + h
    return h


def hash_hex(hex_text):
    return hashlib.sha256(bytes.fromhex(hex_text)).hexdigest()


k = int(hash_hex(pad_hex(N) + pad_hex(g)), 16)


def main():
    v = json.load(sys.stdin)
    pool_name = v["pool_id"].split("_", 1)[1]
    a = int(v["small_a"], 16)
    b = int(v["small_b"], 16)
    salt = int(v["salt"], 16)
    big_a = pow(g, a, N)
    inner = hashlib.sha256((pool_name + v["user_id"] + ":" + v["password"]).encode("utf-8")).hexdigest()
    x = int(hash_hex(pad_hex(salt) + inner), 16)
    verifier = pow(g, x, N)
    big_b = (k * verifier + pow(g, b, N)) % N
    u = int(hash_hex(pad_hex(big_a) + pad_hex(big_b)), 16)
    s_client = pow((big_b - k * pow(g, x, N)) % N, a + u * x, N)
    s_server = pow(big_a * pow(verifier, u, N) % N, b, N)

    def key(s):
        prk = hmac.new(bytes.fromhex(pad_hex(u)), bytes.fromhex(pad_hex(s)), hashlib.sha256).digest()
        return hmac.new(prk, b"Caldera Derived Key\x01", hashlib.sha256).digest()[:16]

    msg = (pool_name.encode() + v["user_id"].encode() + base64.b64decode(v["secret_block"])
           + v["timestamp"].encode())
    sig = base64.b64encode(hmac.new(key(s_client), msg, hashlib.sha256).digest()).decode()
    print(json.dumps({"A": format(big_a, "x"), "B": format(big_b, "x"), "verifier": format(verifier, "x"),
                      "client_key": key(s_client).hex(), "server_key": key(s_server).hex(), "signature": sig}))


main()
