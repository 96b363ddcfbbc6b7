#!/usr/bin/env python3
"""Counts the ways of calling the cloud and reading replies that should exist once only.

  fallbacks      files that fall back to the cloud client by hand (ApiClient::instance().rpc/rpcLong or
                 CachedApiClient::instance().rpc) instead of taking services/api/cloud_route
  function_calls files that spell a bare std::function call type, std::function<QCoro::Task<Json>(QString,
                 Json)>, where a CallRoutePtr belongs, or name a file-scope alias of one
  readers        JSON member/text readers (member, textOf, textIs, textAt) declared again outside core/

Tests, the cloud client itself (bookwick/services/api) and core/ are not counted: they are where the one road
and the one toolkit live, or drive them.

  count_dialects.py [source dir] [--max name=N ...]   prints "name count" lines and each place found;
                                                      exits 1 when a count is above its --max
  count_dialects.py --self-test
"""
import os
import re
import sys

FALLBACK = re.compile(r"\b(?:Cached)?ApiClient::instance\(\)\s*\.\s*rpc(?:Long)?\s*\(")
FUNCTION_CALL = re.compile(
    r"std::function<\s*QCoro::Task<\s*Json\s*>\s*\(\s*(?:const\s+)?QString\b[^,()]*,"
    r"\s*(?:const\s+)?(?:std::optional<\s*Json\s*>|Json\b)[^,()]*\)\s*>")
# A file-scope name for such a type (using OnbRpc = ...): every file that names it holds the bare type too.
ALIAS = re.compile(r"^using\s+(\w+)\s*=\s*" + FUNCTION_CALL.pattern, re.M)
READER = re.compile(
    r"^[ \t]*(?:static\s+|inline\s+)*(?:const\s+Json\s*[&*]|QString|bool)\s*(member|textOf|textIs|textAt)\s*"
    r"\(([^)]*)\)", re.M)

NAMES = ("fallbacks", "function_calls", "readers")
SKIP_DIRS = ("bookwick/tests/", "bookwick/core/", "bookwick/services/api/")


def strip_comments(text):
    """The text with // and /* */ comments blanked (lines kept), so a comment naming a pattern is not counted."""
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def aliases_in(text):
    return set(ALIAS.findall(strip_comments(text)))


def count_text(text, aliases=()):
    """{name: [line numbers]} for one file's text; `aliases` are file-scope names of bare call types."""
    code = strip_comments(text)
    found = {name: [] for name in NAMES}
    for alias in aliases:
        for m in re.finditer(r"\b%s\b" % re.escape(alias), code):
            found["function_calls"].append(line_of(code, m.start()))
    for m in FALLBACK.finditer(code):
        found["fallbacks"].append(line_of(code, m.start()))
    for m in FUNCTION_CALL.finditer(code):
        found["function_calls"].append(line_of(code, m.start()))
    for m in READER.finditer(code):
        if "Json" in m.group(2):  # readers of other things (XML nodes, variants) are not JSON readers
            found["readers"].append(line_of(code, m.start()))
    return found


def source_files(root):
    base = os.path.join(root, "bookwick")
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        for f in sorted(files):
            if f.endswith((".cpp", ".h")):
                path = os.path.join(folder, f)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if not rel.startswith(SKIP_DIRS):
                    yield path, rel


def count_tree(root):
    """{name: [(file, line)]} over the tree. A reader declared in a header and defined in its .cpp is one place
    per file, as each file holds its own copy."""
    places = {name: [] for name in NAMES}
    texts = []
    for path, rel in source_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            texts.append((rel, f.read()))
    aliases = set()
    for _, text in texts:
        aliases |= aliases_in(text)
    for rel, text in texts:
        found = count_text(text, aliases)
        for name in NAMES:
            places[name] += [(rel, n) for n in sorted(set(found[name]))]
    return places


def counts_of(places):
    # Fallbacks are counted by file, as a file that falls back does so once however many calls it makes.
    return {
        "fallbacks": len({f for f, _ in places["fallbacks"]}),
        "function_calls": len({f for f, _ in places["function_calls"]}),
        "readers": len({(f, n) for f, n in places["readers"]}),
    }


def parse_max(args):
    limits = {}
    for a in args:
        name, _, n = a.partition("=")
        if name not in NAMES or not n.isdigit():
            raise SystemExit(f"--max takes name=N with name one of {', '.join(NAMES)}: {a}")
        limits[name] = int(n)
    return limits


def self_test():
    sample = """
QCoro::Task<Json> a() { return rpc_ ? rpc_(n, p) : ApiClient::instance().rpc(n, p); }
auto b = CachedApiClient::instance().rpc(n, p, check);
auto c = ApiClient::instance()
    .rpcLong(n);
// ApiClient::instance().rpc(n) in a comment
/* std::function<QCoro::Task<Json>(QString, Json)> in a comment */
using OnbRpc = std::function<QCoro::Task<Json>(QString name, Json args)>;
std::function<QCoro::Task<Json>(const QString&, const Json&)> call;
std::function<QCoro::Task<Json>(QString, std::optional<Json>)> opt;
std::function<QCoro::Task<Json>(QString, Json, bool)> three;
std::function<QCoro::Task<std::optional<Json>>(QString, std::optional<Json>)> hook;
const Json& member(const Json& map, const char* key) {
static const Json* member(const Json& m, const QString& key);
QString textOf(const Json& v) { return {}; }
  bool textIs(const Json& obj, const char* key, const QString& expected) {
QString textOf(TextNode element) {
QString textOf(const QVariant& v) {
x = member(reply, "a");
void f(OnbRpc rpc);
"""
    found = count_text(sample, aliases_in(sample))
    assert found["fallbacks"] == [2, 3, 4], found
    assert sorted(set(found["function_calls"])) == [8, 9, 10, 20], found
    assert found["readers"] == [13, 14, 15, 16], found

    import tempfile
    with tempfile.TemporaryDirectory() as root:
        def put(rel, text):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        put("bookwick/final/x/a.cpp", "r = ApiClient::instance().rpc(n);\nr = ApiClient::instance().rpc(m);\n")
        put("bookwick/services/api/cloud_route.cpp", "r = ApiClient::instance().rpc(n);\n")
        put("bookwick/tests/x/t.cpp", "r = ApiClient::instance().rpc(n);\n")
        put("bookwick/core/reply_check.h", "const Json& member(const Json& map, std::string_view key);\n")
        put("bookwick/widgets/y/b.h", "using Rpc = std::function<QCoro::Task<Json>(QString, Json)>;\n")
        put("bookwick/widgets/y/c.cpp", "void g(Rpc rpc);\nvoid h(Rpc again);\n")
        put("bookwick/widgets/y/d.cpp", "void g(RpcCall call);\n")
        counts = counts_of(count_tree(root))
        assert counts == {"fallbacks": 1, "function_calls": 2, "readers": 0}, counts
    assert parse_max(["readers=0", "fallbacks=3"]) == {"readers": 0, "fallbacks": 3}
    try:
        parse_max(["nothing=1"])
        raise AssertionError("an unknown name must be refused")
    except SystemExit:
        pass
    print("count_dialects self-test passed")
    return 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
    limits_args = []
    rest = []
    i = 0
    while i < len(argv):
        if argv[i] == "--max" and i + 1 < len(argv):
            limits_args.append(argv[i + 1])
            i += 2
            continue
        if argv[i].startswith("--max="):
            limits_args.append(argv[i][len("--max="):])
        else:
            rest.append(argv[i])
        i += 1
    if rest:
        root = rest[0]
    limits = parse_max(limits_args)
    places = count_tree(os.path.abspath(root))
    counts = counts_of(places)
    failed = False
    for name in NAMES:
        over = name in limits and counts[name] > limits[name]
        failed = failed or over
        suffix = f"  (above the most allowed, {limits[name]})" if over else ""
        print(f"{name} {counts[name]}{suffix}")
        for f, n in places[name]:
            print(f"  {f}:{n}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
