#!/usr/bin/env python3
"""Counts the ways of calling the cloud and reading replies that should exist once only.

  fallbacks      files that fall back to the cloud client by hand (ApiClient::instance().rpc/rpcLong or
                 CachedApiClient::instance().rpc) instead of taking services/api/cloud_route
  function_calls files that spell a bare std::function call type, std::function<QCoro::Task<Json>(QString,
                 Json)>, where a CallRoutePtr belongs, or name a file-scope alias of one
  readers        JSON member/text readers (member, textOf, textIs, textAt) declared again outside core/
  singletons     files that reach a typed cloud singleton by hand: a fallback to the client, its answer
                 cache, a typed API front (...Api) or a document builder (...Documents) when none was given
                 (`client_ ? *client_ : ApiClient::instance()`), or, in screen code (final/, screens/,
                 widgets/, kits/), any call of such a singleton's instance() outside a services struct's
                 defaults() or over(): a state calls through the route or the services it was given

  crowded_signals states with 15 or more properties on one notify signal (its own and those of its bases in the
                 tree), so one change re-evaluates every binding: a state notifies per group of its view. The
                 theme singletons are left out: a theme switch moves all their values at once.
  string_states  states and modes a state holds as a QString property (a name ending in state, mode, kind,
                 status, phase, stage, tone, view or body) that a QML file beside it compares with a string
                 literal: they are Q_ENUMs, so a misspelt value is no silent false

Tests, the cloud client itself (bookwick/services/api) and core/ are not counted for the first three: they are
where the one road and the one toolkit live, or drive them. Singleton fallbacks are counted in services/api too;
only the road itself (cloud_route.cpp, which follows the installed client) is left out.

The report screens' own measures (places are files unless said):
  map_properties  Q_PROPERTY(QVariantMap ...) lines outside tests: a view record is a typed Q_GADGET; an open
                  shape (a JSON block shown as it comes) may stay, with a comment saying so
  kind_compares   `.kind === "..."` comparisons in QML (lines): a row kind is a Q_ENUM
  try_again       QML files outside bookwick/kits that spell "Try again": the failed state is the kit's
  hex_colours     hex colour literals in QML outside the tests (lines): colours come from the theme
  big_files       C++ and QML files over 800 lines outside tests and benches
  long_functions  C++ functions over 150 lines outside tests and benches
  task_functions  std::function call types returning a QCoro::Task in screen code (lines): a state calls
                  through its route
  request_calls   files on beginRequest/finishRequest/failRequest outside the kit that defines them
  report_pages_off_frame  QML report pages (a page bar and a loading or failed block) outside the kits that
                  draw their own frame rather than the kit's ReportPage (a phone set-up step, a form on the
                  step scaffold, is none)
  button_components  QML button components (files named ...Button...) outside the kit's one button
  inline_buttons  inline button components (`component XButton: ...`, any name ending in Button) outside the
                  kit (lines): an area's look is a VButtonLook, not a button of its own
  raw_buttons     uses of the plain Qt Controls buttons (Button, RoundButton, ToolButton, AbstractButton, a
                  `T.Button {` too) outside the kit (lines): they draw in the Qt style's palette, not the theme
  raw_ingest_reads  reads of the stand-in's stored rows (FROM or JOIN ingest_rows, lines; the store's DELETE FROM
                  is no read) outside the books model files (standins/cloud/ingest/books_model*): the routes read
                  the books through the model
  own_flags       screen states (classes deriving from ScreenState in the tree) that keep a read's progress
                  beside the base's status: a member named loading_, reading_, failed_, token_ or one of their
                  paging and section forms (loadingMore_, moreFailed_, nextToken_ ...). The base's sections and
                  its More section carry them; a flow's own flag (busy_ while a form is sent) is no read's
                  progress and is not counted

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

# The typed cloud singletons: the client, its answer cache, the typed fronts and the document builders.
TYPED_SINGLETON = r"\b(?:\w+::)*(?:ApiClient|CachedApiClient|\w+Api|\w+Documents)::instance\(\)"
SINGLETON_FALLBACK = re.compile(r"\?\s*\*\s*[\w.>-]+\s*:\s*" + TYPED_SINGLETON)
SINGLETON_CALL = re.compile(TYPED_SINGLETON)
# Its definition, `X& X::instance() {`, is no call.
SINGLETON_DEFINITION = re.compile(r"^\w+\s*&\s*\w+::instance\(\)\s*\{", re.M)
# A services struct's defaults() (or its over(...), which defaults() hands the program's services to) is where
# the program's singletons are composed for a state; so are the members of a services class whose base
# members are the program's own (`QCoro::Task<X> ProfileServices::list() {`), which a test derives from.
DEFAULTS_BODY = re.compile(r"(?:::(?:defaults|over)|\b\w+Services::\w+)\([^()]*\)\s*(?:const\s*)?\{")


def composed_lines(code):
    """Lines inside the body of a services struct's defaults() or over()."""
    lines = set()
    for m in DEFAULTS_BODY.finditer(code):
        depth, at = 0, m.end() - 1
        while at < len(code):
            depth += {"{": 1, "}": -1}.get(code[at], 0)
            if depth == 0:
                break
            at += 1
        lines |= set(range(line_of(code, m.start()), line_of(code, at) + 1))
    return lines

# A class's properties and the notify signal each names, and the classes it derives from.
CLASS_HEAD = re.compile(r"^[ \t]*class\s+(?:[A-Z_]+_EXPORT\s+)?(\w+)\s*(?:final\s*)?(?::([^;{]*))?\{", re.M)
PROPERTY = re.compile(r"\bQ_PROPERTY\s*\(")
NOTIFY = re.compile(r"\bNOTIFY\s+(\w+)")
CROWDED = 15
# Theme singletons: a theme switch moves every colour and style at once, so one signal is what they mean.
ONE_SIGNAL_THEMES = {"AppColors", "AppTypography", "Onb"}
# A QString property naming a state or mode, and a QML comparison of some object's property with a literal.
STRING_STATE = re.compile(r"\bQ_PROPERTY\s*\(\s*QString\s+(\w*?(?:[Ss]tate|[Mm]ode|[Kk]ind|[Ss]tatus|[Pp]hase|[Ss]tage|"
                          r"[Tt]one|[Vv]iew|[Bb]ody))\s+READ\b")
QML_STRING_COMPARE = re.compile(r"\b\w+\.(\w+)\s*[!=]==?\s*[\"']|[\"']\s*[!=]==?\s*\w+\.(\w+)\b")

NAMES = ("fallbacks", "function_calls", "readers", "singletons", "crowded_signals", "string_states")
REDESIGN_NAMES = ("map_properties", "kind_compares", "try_again", "hex_colours", "big_files", "long_functions",
                  "task_functions", "request_calls", "report_pages_off_frame", "button_components", "inline_buttons", "raw_buttons",
                  "own_flags", "raw_ingest_reads")
ALL_NAMES = NAMES + REDESIGN_NAMES
SKIP_DIRS = ("bookwick/tests/", "bookwick/core/", "bookwick/services/api/")
# Singletons are looked for everywhere but in tests and the road itself.
SCREEN_DIRS = ("bookwick/final/", "bookwick/screens/", "bookwick/widgets/", "bookwick/kits/")
SINGLETON_SKIP = ("bookwick/tests/", "bookwick/services/api/cloud_route.cpp")


def strip_comments(text):
    """The text with // and /* */ comments blanked (lines kept), so a comment naming a pattern is not counted."""
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def aliases_in(text):
    return set(ALIAS.findall(strip_comments(text)))


def count_text(text, aliases=(), screen=True):
    """{name: [line numbers]} for one file's text; `aliases` are file-scope names of bare call types; `screen`:
    the file is screen code, where calling a typed singleton's instance() at all is reaching past its services
    (elsewhere only falling back to one is)."""
    code = strip_comments(text)
    found = {name: [] for name in NAMES}
    for m in SINGLETON_FALLBACK.finditer(code):
        found["singletons"].append(line_of(code, m.start()))
    if screen:
        allowed = {line_of(code, m.start()) for m in SINGLETON_DEFINITION.finditer(code)} | composed_lines(code)
        for m in SINGLETON_CALL.finditer(code):
            if line_of(code, m.start()) not in allowed:
                found["singletons"].append(line_of(code, m.start()))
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


def balanced_end(code, at):
    """The index just past the bracket that closes the one at `at` ("(" or "{")."""
    open_, close = code[at], {"(": ")", "{": "}"}[code[at]]
    depth = 0
    for i in range(at, len(code)):
        depth += (code[i] == open_) - (code[i] == close)
        if depth == 0:
            return i + 1
    return len(code)


def classes_in(text):
    """[(name, [base names], line, {signal: property count})] for the classes a header declares."""
    code = strip_comments(text)
    out = []
    for m in CLASS_HEAD.finditer(code):
        body = code[m.end() - 1:balanced_end(code, m.end() - 1)]
        signals = {}
        for p in PROPERTY.finditer(body):
            notify = NOTIFY.search(body[p.end() - 1:balanced_end(body, p.end() - 1)])
            if notify:
                signals[notify.group(1)] = signals.get(notify.group(1), 0) + 1
        bases = re.findall(r"(?:public|protected|private)?\s*(?:\w+::)*(\w+)\s*(?:<[^>]*>)?\s*(?:,|$)", m.group(2) or "")
        out.append((m.group(1), [b for b in bases if b], line_of(code, m.start()), signals))
    return out


def crowded_classes(classes, skip=ONE_SIGNAL_THEMES):
    """[(file, line, class, signal, count)]: classes with CROWDED or more properties on one signal, counting the
    properties of their bases in the tree on a signal of the same name. `classes`: (file, classes_in(...))."""
    known = {}
    for rel, found in classes:
        for name, bases, _, signals in found:
            known.setdefault(name, (bases, signals))

    def signals_of(name, seen=()):
        if name not in known or name in seen:
            return {}
        bases, own = known[name]
        total = dict(own)
        for b in bases:
            for s, n in signals_of(b, seen + (name,)).items():
                total[s] = total.get(s, 0) + n
        return total

    out = []
    for rel, found in classes:
        for name, _, line, _ in found:
            if name in skip:
                continue
            total = signals_of(name)
            signal = max(total, key=total.get, default=None)
            if signal and total[signal] >= CROWDED:
                out.append((rel, line, name, signal, total[signal]))
    return out


def string_states(header_text, qml_texts):
    """[(line, property)]: QString state or mode properties of a header that the QML texts compare with a
    literal."""
    compared = set()
    for text in qml_texts:
        for m in QML_STRING_COMPARE.finditer(strip_comments(text)):
            compared.add(m.group(1) or m.group(2))
    code = strip_comments(header_text)
    return [(line_of(code, m.start()), m.group(1)) for m in STRING_STATE.finditer(code) if m.group(1) in compared]


def source_files(root, skip=SKIP_DIRS):
    base = os.path.join(root, "bookwick")
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        for f in sorted(files):
            if f.endswith((".cpp", ".h")):
                path = os.path.join(folder, f)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if not rel.startswith(skip):
                    yield path, rel


def count_tree(root):
    """{name: [(file, line)]} over the tree. A reader declared in a header and defined in its .cpp is one place
    per file, as each file holds its own copy."""
    places = {name: [] for name in NAMES}
    texts = []
    for path, rel in source_files(root, SINGLETON_SKIP):
        with open(path, encoding="utf-8", errors="replace") as f:
            texts.append((rel, f.read()))
    aliases = set()
    for rel, text in texts:
        if not rel.startswith(SKIP_DIRS):
            aliases |= aliases_in(text)
    for rel, text in texts:
        found = count_text(text, aliases, rel.startswith(SCREEN_DIRS))
        names = NAMES if not rel.startswith(SKIP_DIRS) else ("singletons",)
        for name in names:
            places[name] += [(rel, n) for n in sorted(set(found[name]))]
    headers = [(rel, classes_in(text)) for rel, text in texts if rel.endswith(".h") and not rel.startswith(SKIP_DIRS)]
    places["crowded_signals"] = [(rel, n) for rel, n, *_ in crowded_classes(headers)]
    # A state's view sits beside it: the QML files of the header's own folder.
    places["string_states"] = []
    qml_by_folder = {}
    for rel, text in texts:
        if rel.endswith(".h") and rel.startswith(SCREEN_DIRS):
            folder = os.path.dirname(rel)
            if folder not in qml_by_folder:
                full = os.path.join(root, folder)
                qml_by_folder[folder] = [open(os.path.join(full, f), encoding="utf-8", errors="replace").read()
                                         for f in sorted(os.listdir(full)) if f.endswith(".qml")]
            places["string_states"] += [(rel, n) for n, _ in string_states(text, qml_by_folder[folder])]
    places.update(redesign_places(root))
    return places


MAP_PROPERTY = re.compile(r"\bQ_PROPERTY\(\s*QVariantMap\b")
KIND_COMPARE = re.compile(r"\.kind\s*===\s*\"")
HEX_COLOUR = re.compile(r"[\"']#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})[\"']")
TASK_FUNCTION = re.compile(r"std::function<\s*QCoro::Task<")
REQUEST_CALL = re.compile(r"\b(?:beginRequest|finishRequest|failRequest)\s*\(")
# An area's own button declared inside a file, and an object of a plain Qt Controls button.
INLINE_BUTTON = re.compile(r"^[ \t]*component\s+\w*Button\s*:", re.M)
RAW_BUTTON = re.compile(r"(?<![\w.])(?:[A-Za-z]\w*\.)?(?:Button|RoundButton|ToolButton|AbstractButton)\s*\{")
# A report page: a page bar (any area's) and a loading or failed block; on the kit's frame it holds a ReportPage.
PAGE_BAR = re.compile(r"^\s*(?:\w+:\s*)?\w*(?:PageBar|AppBar)\s*\{", re.M)
STATE_BLOCK = re.compile(r"\b(?:BusyIndicator|RetryPrompt|RetryAction)\s*\{|\bScreenState\.(?:Failed|Loading)\b")
REPORT_FRAME = re.compile(r"\bReportPage\s*\{")
# A phone set-up step is a form on the step scaffold (its bar is the scaffold's header), not a report page.
STEP_FRAME = re.compile(r"^MobStepScaffold\s*\{", re.M)
BUTTON_KIT = "bookwick/kits/base/"
BIG_FILE_LINES = 800
LONG_FUNCTION_LINES = 150
REDESIGN_ROOTS = ("bookwick", "standins", "ai_ask", "gst_recon", "entity_search")
REDESIGN_SKIP = ("bookwick/tests/", "bench/")
REQUEST_KIT = ("bookwick/kits/base/",)
# The stand-in reads the stored rows through the books model; a read of the table itself elsewhere is its own
# rule of which rows count.
RAW_INGEST_READ = re.compile(r"(?<!DELETE )\b(?:FROM|JOIN)\s+(?:public\.)?ingest_rows\b")
BOOKS_MODEL_FILES = "standins/cloud/ingest/books_model"
CONTROL_WORDS = re.compile(r"^\s*(?:if|for|while|switch|catch|else|do|return|case)\b")
CONTAINER = re.compile(r"\b(?:namespace|class|struct|union|enum)\b|extern\s*\"C\"")
AFTER_PARAMS = re.compile(r"^(?:\s|const\b|override\b|final\b|noexcept(?:\([^()]*\))?|mutable\b|&|->\s*[\w:<>,\s*&]+)*"
                          r"(?::\s*[\w:<>]+\s*[({].*)?$", re.S)


def blank_strings(code):
    """Comments and string and char literals blanked, lines kept."""
    code = strip_comments(code)
    code = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', lambda m: re.sub(r"[^\n]", " ", m.group(0)), code)
    return re.sub(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', lambda m: " " * len(m.group(0)), code)


def long_functions(text, limit=LONG_FUNCTION_LINES):
    """[(line, length)] of the function bodies in C++ text longer than `limit` lines. A body is a brace block
    after a parameter list, outside any other function; lambdas and blocks inside a body are part of it."""
    code = blank_strings(text)
    out, stack, last = [], [], 0
    for at, ch in enumerate(code):
        if ch in ";":
            last = at + 1
        elif ch == "{":
            head = code[last:at]
            last = at + 1
            if any(k == "function" for k, _ in stack):
                stack.append(("block", at))
                continue
            close = head.rfind(")")
            is_function = (close >= 0 and "(" in head and not CONTAINER.search(head[:head.find("(")])
                           and not CONTROL_WORDS.search(head.strip().splitlines()[-1] if head.strip() else "")
                           and AFTER_PARAMS.match(head[close + 1:]) is not None and "=" not in head[:head.find("(")])
            stack.append(("function" if is_function else "block", at))
        elif ch == "}":
            last = at + 1
            if stack:
                kind, start = stack.pop()
                if kind == "function":
                    first, end = line_of(code, start), line_of(code, at)
                    if end - first + 1 > limit:
                        out.append((first, end - first + 1))
    return out


def redesign_files(root):
    for top in REDESIGN_ROOTS:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in ("build", "node_modules"))
            for f in sorted(files):
                if f.endswith((".cpp", ".h", ".qml")):
                    path = os.path.join(folder, f)
                    rel = os.path.relpath(path, root).replace(os.sep, "/")
                    if not rel.startswith(REDESIGN_SKIP) and "/tests/" not in rel:
                        yield path, rel


# A read's own progress kept by hand, by the member's name.
OWN_FLAG = re.compile(r"^(?:loading|reading|failed|token|tokens|loadingMore|moreFailed|moreToken|nextToken|readToken|"
                      r"loadFailed|readFailed|moreLoading)_$")
STATE_BASE = "ScreenState"


def data_members(body):
    """The names of the data members a class body declares (its own statements, not those of the functions or
    classes inside it)."""
    flat, depth = [], 0
    for ch in body:
        if ch == "{":
            depth += 1
            flat.append(";" if depth == 1 else "")
        elif ch == "}":
            depth -= 1
        elif depth == 0:
            flat.append(ch)
    names = []
    for statement in "".join(flat).split(";"):
        statement = re.sub(r"^\s*(?:(?:public|private|protected|Q_SIGNALS|signals)\s*:\s*)*", "", statement).strip()
        if not statement or statement.startswith(("Q_", "using", "friend", "enum", "static", "typedef", "template")):
            continue
        if "(" in statement.split("=")[0]:
            continue  # a function
        names += re.findall(r"\b([A-Za-z]\w*_)\s*(?=$|,)", re.sub(r"=[^,]*|\{[^}]*\}", "", statement))
    return names


def own_flag_states(headers):
    """[(file, line, class, [members])]: ScreenState subclasses in `headers` ((file, text) pairs, every header of
    the tree so that a base in another file is known) declaring a read's progress of their own."""
    known = {}
    for rel, text in headers:
        code = strip_comments(text)
        for m in CLASS_HEAD.finditer(code):
            body = code[m.end():balanced_end(code, m.end() - 1) - 1]
            bases = re.findall(r"(?:public|protected|private)?\s*(?:\w+::)*(\w+)\s*(?:<[^>]*>)?\s*(?:,|$)", m.group(2) or "")
            known.setdefault(m.group(1), (rel, line_of(code, m.start()), [b for b in bases if b], body))

    def is_state(name, seen=()):
        if name == STATE_BASE:
            return True
        if name not in known or name in seen:
            return False
        return any(is_state(b, seen + (name,)) for b in known[name][2])

    out = []
    for name, (rel, line, bases, body) in known.items():
        if name != STATE_BASE and is_state(name):
            flags = [n for n in data_members(body) if OWN_FLAG.match(n)]
            if flags:
                out.append((rel, line, name, flags))
    return sorted(out)


def redesign_places(root):
    places = {name: [] for name in REDESIGN_NAMES}
    headers = []
    for path, rel in redesign_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if rel.startswith("bookwick/") and rel.endswith(".h"):
            headers.append((rel, text))
        lines = text.count("\n") + (0 if text.endswith("\n") else 1)
        if lines > BIG_FILE_LINES:
            places["big_files"].append((rel, lines))
        if rel.endswith(".qml"):
            for m in KIND_COMPARE.finditer(text):
                places["kind_compares"].append((rel, line_of(text, m.start())))
            if rel.startswith("bookwick/") and not rel.startswith("bookwick/kits/") and "Try again" in text:
                places["try_again"].append((rel, line_of(text, text.index("Try again"))))
            for m in HEX_COLOUR.finditer(text):
                places["hex_colours"].append((rel, line_of(text, m.start())))
            if rel.startswith("bookwick/") and not rel.startswith("bookwick/kits/"):
                code = strip_comments(text)
                bar = PAGE_BAR.search(code)
                if bar and STATE_BLOCK.search(code) and not REPORT_FRAME.search(code) and not STEP_FRAME.search(code):
                    places["report_pages_off_frame"].append((rel, line_of(code, bar.start())))
            if rel.startswith("bookwick/") and not rel.startswith(BUTTON_KIT):
                if "Button" in os.path.basename(rel):
                    places["button_components"].append((rel, 1))
                code = strip_comments(text)
                for m in INLINE_BUTTON.finditer(code):
                    places["inline_buttons"].append((rel, line_of(code, m.start())))
                for m in RAW_BUTTON.finditer(code):
                    places["raw_buttons"].append((rel, line_of(code, m.start())))
            continue
        code = strip_comments(text)
        if rel.startswith("standins/") and not rel.startswith(BOOKS_MODEL_FILES):
            for m in RAW_INGEST_READ.finditer(code):
                places["raw_ingest_reads"].append((rel, line_of(code, m.start())))
        if rel.startswith("bookwick/"):
            for m in MAP_PROPERTY.finditer(code):
                places["map_properties"].append((rel, line_of(code, m.start())))
            if rel.startswith(SCREEN_DIRS):
                for m in TASK_FUNCTION.finditer(code):
                    places["task_functions"].append((rel, line_of(code, m.start())))
            if not rel.startswith(REQUEST_KIT):
                m = REQUEST_CALL.search(code)
                if m:
                    places["request_calls"].append((rel, line_of(code, m.start())))
        if rel.endswith(".cpp") or rel.endswith(".h"):
            places["long_functions"] += [(rel, n) for n, _ in long_functions(text)]
    places["own_flags"] = [(rel, line) for rel, line, _, _ in own_flag_states(headers)]
    return places


def counts_of(places):
    # Fallbacks are counted by file, as a file that falls back does so once however many calls it makes.
    return {
        "fallbacks": len({f for f, _ in places["fallbacks"]}),
        "function_calls": len({f for f, _ in places["function_calls"]}),
        "readers": len({(f, n) for f, n in places["readers"]}),
        "singletons": len({f for f, _ in places["singletons"]}),
        "crowded_signals": len(set(places["crowded_signals"])),
        "string_states": len(set(places["string_states"])),
        **{name: len(places[name]) for name in REDESIGN_NAMES if name in places},
    }


def parse_max(args):
    limits = {}
    for a in args:
        name, _, n = a.partition("=")
        if name not in ALL_NAMES or not n.isdigit():
            raise SystemExit(f"--max takes name=N with name one of {', '.join(ALL_NAMES)}: {a}")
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
    found = count_text(sample, aliases_in(sample), screen=False)
    assert found["fallbacks"] == [2, 3, 4], found
    assert sorted(set(found["function_calls"])) == [8, 9, 10, 20], found
    assert found["readers"] == [13, 14, 15, 16], found
    assert found["singletons"] == [], found

    singletons = """
ApiClient& client = client_ ? *client_ : ApiClient::instance();
CompanyMetaApi& api = cloud_ ? *cloud_ : CompanyMetaApi::instance();
  return services_.documents ? *services_.documents : VoucherDocuments::instance();
IngestApi& api() const { return api_ ? *api_ : IngestApi::instance(); }
Clock& clock() const { return clock_ ? *clock_ : Clock::instance(); }
auto job = CompanyMetaApi::instance().fetch(guid);
CompaniesApi& CompaniesApi::instance() {
// CompanyMetaApi::instance() in a comment
auto x = CachedApiClient::instance().rpc(n, p, v);
Services Services::defaults() {
  Services s;
  s.list = [] { return CompaniesApi::instance().listMyCompanies(); };
  return s;
}
Services Services::over(AccountService& a) {
  Services s{[] { return VoucherDocuments::instance(); }};
  return s;
}
auto late = gst::FinalDateApi::instance();
QCoro::Task<QList<Json>> ProfileServices::listMyCompanies() { return CompaniesApi::instance().listMyCompanies(); }
"""
    # Fallbacks count wherever they are; a call of instance() counts in screen code outside defaults()/over()
    # and never its definition; other singletons (the clock) are not the call road's.
    assert count_text(singletons, screen=False)["singletons"] == [2, 3, 4, 5], count_text(singletons, screen=False)
    assert sorted(set(count_text(singletons)["singletons"])) == [2, 3, 4, 5, 7, 10, 20], count_text(singletons)

    props = lambda n, signal="changed": "".join(f"  Q_PROPERTY(int p{i} READ p{i} NOTIFY {signal})\n" for i in range(n))
    crowded = [
        ("a.h", "class Base : public QObject {\n" + props(10) + "};\n"
                "class Wide final : public Base {\n" + props(5) + "};\n"
                "class Split : public QObject {\n" + props(14) + props(14, "headChanged") + "};\n"),
        ("b.h", "class AppColors : public QObject {\n" + props(30) + "};\n"
                "class Spread : public ScreenState, public Other {\n  Q_PROPERTY(QString a READ a\n"
                "             NOTIFY changed)\n" + props(14) + "  // Q_PROPERTY(int x READ x NOTIFY changed)\n};\n"
                "class Grouped : public Base {\n" + props(5, "rowsChanged") + "};\n"),
    ]
    found = crowded_classes([(rel, classes_in(text)) for rel, text in crowded])
    # The subclass counts its base's properties on the same signal; a theme, comments and groups do not.
    assert [(f, c, s, n) for f, _, c, s, n in found] == [("a.h", "Wide", "changed", 15), ("b.h", "Spread", "changed", 15)], found

    header = ("  Q_PROPERTY(QString body READ body NOTIFY changed)\n  Q_PROPERTY(QString syncTone READ tone NOTIFY changed)\n"
              "  Q_PROPERTY(QString label READ label NOTIFY changed)\n  Q_PROPERTY(Body view READ view NOTIFY changed)\n"
              "  Q_PROPERTY(QString noticeKind READ kind NOTIFY changed)\n  Q_PROPERTY(QString viewMode READ mode)\n")
    qml = ["visible: viewState.body === \"rows\"\ncolor: 'done' !== st.syncTone ? a : b\n",
           "text: viewState.label === \"x\"\n// viewState.noticeKind === \"error\"\nvisible: viewState.view === Kit.Body.Rows\n"]
    # State-like names compared with a literal in either order count; a label, an enum and a comment do not.
    assert string_states(header, qml) == [(1, "body"), (2, "syncTone")], string_states(header, qml)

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
        # A typed front falling back in services/api counts, the road itself and tests do not; a service
        # may call a front's instance(), a screen may not (final/x/a.cpp's reach of the client counts too).
        put("bookwick/services/api/front.cpp", "ApiClient& c = client_ ? *client_ : ApiClient::instance();\n")
        put("bookwick/services/api/cloud_route.cpp", "ApiClient& c = given ? *given : ApiClient::instance();\n")
        put("bookwick/tests/x/u.cpp", "ApiClient& c = client_ ? *client_ : ApiClient::instance();\n")
        put("bookwick/services/sync/s.cpp", "co_await CompaniesApi::instance().setSyncProcess(g, s);\n")
        put("bookwick/final/z/z.cpp", "co_await CompaniesApi::instance().listMyCompanies();\n")
        put("bookwick/screens/x/x_state.h", "class XState : public QObject {\n" + props(15) + "};\n")
        put("bookwick/tests/x/fake.h", "class Fake : public QObject {\n" + props(15) + "};\n")
        # A view compares its own state's mode; one in another folder does not make the mode counted.
        put("bookwick/screens/x/X.qml", "visible: viewState.mode === \"list\"\n")
        put("bookwick/screens/x/mode_state.h", "  Q_PROPERTY(QString mode READ mode NOTIFY changed)\n")
        put("bookwick/screens/y/y_state.h", "  Q_PROPERTY(QString mode READ mode NOTIFY changed)\n")
        # The report screens' measures: a map property, a kind compared as a string, a hand-spelt retry and a
        # hex colour in an area (the kit's own retry and a test's do not count), a long function and a big file.
        put("bookwick/final/w/w_state.h", "  Q_PROPERTY(QVariantMap hero READ hero NOTIFY changed)\n"
            "  // Q_PROPERTY(QVariantMap old READ old)\n")
        put("bookwick/final/w/W.qml", 'Text { text: "Try again"; color: "#1F6FB8"; visible: row.kind === "head" }\n')
        put("bookwick/kits/base/K.qml", 'Text { text: "Try again" }\n')
        put("bookwick/tests/w/T.qml", 'Text { text: "Try again"; color: "#fff" }\n')
        # A report page drawing its own bar and states counts; one on the kit's frame, a bar alone, a phone
        # set-up step and the kit's own pages do not. An area's button counts, the kit's one button does not.
        put("bookwick/final/w/OwnFrame.qml", "Item {\n    QbPageBar { id: bar }\n    BusyIndicator { visible: true }\n}\n")
        put("bookwick/final/w/OnFrame.qml", "Item {\n    ReportPage {\n        topBar: Component { QbPageBar {} }\n"
            "        loadingContent: BusyIndicator {}\n    }\n}\n")
        put("bookwick/final/w/BarOnly.qml", "Item {\n    PageBar { title: \"x\" }\n}\n")
        put("bookwick/screens/w/WStep.qml", "MobStepScaffold {\n    header: PageBar {}\n    BusyIndicator {}\n}\n")
        put("bookwick/kits/base/Kit.qml", "Item {\n    PageBar {}\n    RetryPrompt {}\n}\n")
        put("bookwick/final/w/WButton.qml", "Item {}\n")
        put("bookwick/kits/base/VButton.qml", "Item {}\n")
        # An inline button component counts at its line; a component of another name, a kit button's use and a
        # comment do not. A plain Qt button counts wherever an area uses it (as an inline component's base too,
        # and qualified), never in the kit; one of the kit's buttons or a property named like one does not.
        put("bookwick/final/w/Inline.qml", "Item {\n    component LinkButton: Button { flat: true }\n"
            "    component Row2: Item {}\n    // component OldButton: Item {}\n    VButton { text: \"a\" }\n"
            "    T.ToolButton {\n    }\n    RoundButton{}\n    property Item myButton: null\n    PromptButton {}\n}\n")
        put("bookwick/kits/base/SaveFileDialog.qml", "Item {\n    component DialogButton: Button {}\n    Button {}\n}\n")
        put("bookwick/final/w/long.cpp", "int f(int a) {\n" + "  a += 1;\n" * 160 + "  auto g = [] { return 1; };\n"
            "  return a;\n}\nstruct S {\n  int m() const { return 1; }\n};\nint f2() {\n" + "  ;\n" * 640 + "}\n")
        # A state two bases down keeping its read's progress counts once; the kit's base itself, a flow's busy
        # flag, a function named like a flag, a comment and a class outside the states do not.
        put("bookwick/kits/base/screen_state.h", "class ScreenState : public QObject {\n  bool loading_ = false;\n};\n")
        put("bookwick/final/w/states.h",
            "class Middle : public ScreenState {\n  bool busy_ = false;\n  bool failed() const { return failed_; }\n};\n"
            "class Deep final : public Middle {\n  struct Part { bool loading_; };\n  // bool failed_ = false;\n"
            " private:\n  quint64 token_ = 0, other_ = 1;\n  bool loadingMore_ = false, shown_ = true;\n};\n"
            "class Helper : public QObject {\n  bool failed_ = false;\n};\n")
        # A route's own read of the stored rows counts (both in one line); the books model's, a comment, a
        # like-named table, the store's deletion and a test's do not.
        put("standins/cloud/ingest/a_routes.cpp", '"SELECT 1 FROM ingest_rows v JOIN ingest_rows l ON true"\n'
            "// FROM ingest_rows in a comment\n\"SELECT 1 FROM ingest_rows_vacuumed\"\n\"DELETE FROM ingest_rows\"\n")
        put("standins/cloud/ingest/books_model_reads.cpp", '"SELECT row FROM ingest_rows"\n')
        put("standins/cloud/tests/t.cpp", '"SELECT row FROM ingest_rows"\n')
        counts = counts_of(count_tree(root))
        assert counts == {"fallbacks": 1, "function_calls": 2, "readers": 0, "singletons": 3, "crowded_signals": 1,
                          "string_states": 1, "map_properties": 1, "kind_compares": 1, "try_again": 1,
                          "hex_colours": 1, "big_files": 1, "long_functions": 2, "task_functions": 1,
                          "request_calls": 0, "report_pages_off_frame": 1, "button_components": 1,
                          "inline_buttons": 1, "raw_buttons": 3, "own_flags": 1, "raw_ingest_reads": 2}, counts
        assert count_tree(root)["inline_buttons"] == [("bookwick/final/w/Inline.qml", 2)], count_tree(root)["inline_buttons"]
        assert count_tree(root)["raw_buttons"] == [("bookwick/final/w/Inline.qml", n) for n in (2, 6, 8)], \
            count_tree(root)["raw_buttons"]
        raw = count_tree(root)["raw_ingest_reads"]
        assert raw == [("standins/cloud/ingest/a_routes.cpp", 1)] * 2, raw
        off_frame = count_tree(root)["report_pages_off_frame"]
        assert off_frame == [("bookwick/final/w/OwnFrame.qml", 2)], off_frame
        assert [(c, f) for _, _, c, f in own_flag_states([("a.h", open(os.path.join(root, "bookwick/final/w/states.h")).read()),
                                                          ("b.h", "class ScreenState {};")])] == \
            [("Deep", ["token_", "loadingMore_"])], own_flag_states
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
    for name in ALL_NAMES:
        over = name in limits and counts[name] > limits[name]
        failed = failed or over
        suffix = f"  (above the most allowed, {limits[name]})" if over else ""
        print(f"{name} {counts[name]}{suffix}")
        for f, n in places[name]:
            print(f"  {f}:{n}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
