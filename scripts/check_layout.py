#!/usr/bin/env python3
"""One folder, one target: checks the build's targets against the source tree.

For every library, test and QML module in compile_commands.json, its .cpp files must lie in the folder of the
CMakeLists.txt that defines it (a subfolder without a CMakeLists.txt of its own counts as part of it), and no
.cpp may be compiled into two targets. The engines must not pull in the network, TLS or the keychain. Start-up
(bookwick/program_main.cpp, and the launcher bookwick/main.cpp) names no screen area: areas register through the generated list. No QML outside the house
tooltip (bookwick/kits/base/VToolTip.qml) uses the style's ToolTip, attached or as an element: its text guesses
rich text, so outside text would be rendered as markup and its images fetched. For the same reason every Text
and Label whose text is not a literal says textFormat: Text.PlainText (or is the house text, VText), unless it
shows markup made in C++ (a value named ...Markup or ...Html, as rich or styled text on purpose). Every QML
module declares the QML modules it links among its DEPENDENCIES.
No `if` awaits a task made in its own condition (`if (!co_await check())`): GCC 12 frees that task while it
runs, so the task is made first and awaited as `co_await std::move(task)`.

It also counts what the tree should hold none of and fails when a count rises above its ceiling (today's count;
the ceilings come down as the code moves): UI areas that link another UI area for a helper (outside a short
allow-list of areas that compose others) or a kit that links any UI area, row lists held as QVariantList properties, and, when
scripts/count_dialects.py is there, hand-written cloud fallbacks, bare call-function types, re-declared JSON
readers, typed cloud singletons reached past a state's route or services, states with 15 or more properties on
one notify signal and string-typed states and modes compared as strings in QML.

  check_layout.py <source dir> <build dir>
  check_layout.py --plain-texts <source dir>   (only the Text and Label check, over <source dir>/bookwick)
  check_layout.py --self-test
"""
import json
import os
import re
import sys

FORBIDDEN_FOR_ENGINES = {"Qt6::Network", "OpenSSL::SSL", "OpenSSL::Crypto", "qt6keychain", "Qt6Keychain::Qt6Keychain",
                         "PkgConfig::VELMORA_LIBPQ"}
TARGET_DIR = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/")
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def target_sources(entries, build_dir, read=lambda p: open(p, encoding="utf-8").read()):
    """{(target, binary folder relative to the build dir): [absolute source paths]} from compile commands."""
    result = {}
    for e in entries:
        out = e.get("output") or ""
        if not out:
            m = re.search(r"-o (\S+)", e.get("command", ""))
            out = m.group(1) if m else ""
        m = TARGET_DIR.search(out)
        if not m:
            continue
        target = m.group(1)
        rel_dir = out[: m.start()].strip("/")
        src = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if "/Unity/unity_" in src or "/Unity/unity_" in e["file"]:
            files = UNITY_INCLUDE.findall(read(src))
        else:
            files = [src]
        result.setdefault((target, rel_dir), []).extend(os.path.normpath(f) for f in files)
    return result


def owner_folder(path, source_dir, has_cmakelists):
    d = os.path.dirname(path)
    while d.startswith(source_dir) and d != source_dir:
        if has_cmakelists(d):
            return d
        d = os.path.dirname(d)
    return source_dir


def check(entries, source_dir, build_dir, has_cmakelists, read=lambda p: open(p, encoding="utf-8").read()):
    problems = []
    owners = {}
    for (target, rel_dir), files in sorted(target_sources(entries, build_dir, read).items()):
        own = os.path.normpath(os.path.join(source_dir, rel_dir)) if rel_dir else source_dir
        for f in files:
            if not f.startswith(source_dir + os.sep) or f.startswith(build_dir + os.sep):
                continue  # generated: moc, resources, QML caches
            if not f.endswith(".cpp"):
                continue
            where = owner_folder(f, source_dir, has_cmakelists)
            if where != own:
                problems.append(f"{target}: {os.path.relpath(f, source_dir)} lies in "
                                f"{os.path.relpath(where, source_dir)}, not in the target's folder "
                                f"{os.path.relpath(own, source_dir)}")
            owners.setdefault(f, set()).add(target)
    for f, ts in sorted(owners.items()):
        if len(ts) > 1:
            problems.append(f"{os.path.relpath(f, source_dir)} is compiled into {', '.join(sorted(ts))}")
    return problems


def check_engine_links(text):
    problems = []
    for line in text.splitlines():
        engine, _, lib = line.partition(": ")
        if lib in FORBIDDEN_FOR_ENGINES:
            problems.append(f"{engine} links {lib}")
    return problems


def check_services_folder(source_dir):
    services = os.path.join(source_dir, "bookwick", "services")
    return [f"bookwick/services/{n} is a file: services hold area folders"
            for n in sorted(os.listdir(services))
            if os.path.isfile(os.path.join(services, n)) and n != "CMakeLists.txt"]


AREA_IN_MAIN = re.compile(r"Q_IMPORT_QML_PLUGIN|\bregister\w*Screens\s*\(")


def check_main_names_no_area(main_text, name="bookwick/program_main.cpp"):
    """Start-up reaches the screen areas only through the generated registerScreenAreas()."""
    return [f"{name} names a screen area: {m.group(0).strip()}"
            for m in AREA_IN_MAIN.finditer(main_text)]


HOUSE_TOOLTIP = os.path.join("bookwick", "kits", "base", "VToolTip.qml")
STYLE_TOOLTIP = re.compile(r"(?<![\w.])ToolTip\s*(?:\.\s*\w+|\{)")
QML_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def check_tooltips(qml_files, read=lambda p: open(p, encoding="utf-8").read()):
    """[(relative path, text)]: every use of the style's ToolTip outside the house tooltip."""
    problems = []
    for rel in sorted(qml_files):
        if os.path.normpath(rel) == HOUSE_TOOLTIP:
            continue
        text = QML_COMMENT.sub("", read(rel))
        for m in STYLE_TOOLTIP.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            problems.append(f"{rel}:{line}: {m.group(0).strip()} draws its text as rich text: use VToolTip")
    return problems


# A Text or Label element (qualified or not, as a child, a delegate or a property's value).
PLAIN_TEXT_ELEMENT = re.compile(r"(?<![\w.])(?:\w+\.)?(Text|Label)\s*\{")
QML_STRING = r"""(?:"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')"""
TEXT_LITERAL = re.compile(rf"^(?:{QML_STRING}|qsTr\(\s*{QML_STRING}\s*\)|-?\d+(?:\.\d+)?)$")
TEXT_BINDING = re.compile(r"^\s*(text|textFormat)\s*:\s*(.*?)\s*$", re.S)
PLAIN_FORMAT = re.compile(r"(?:Text|Label)\.PlainText")
# Markup made in C++, every outside text in it escaped there: one value or call named ...Markup or ...Html,
# shown as rich or styled text on purpose.
MARKUP_FORMAT = re.compile(r"Text\.(?:RichText|StyledText)")
MARKUP_VALUE = re.compile(r"^[\w.]*(?:Markup|Html)(?:\((?:[^()]|\([^()]*\))*\))?(?:\s*\|\|\s*(?:\"\"|''))?$", re.S)


def _string_end(text, i):
    """The index just past the string (or template) that opens at i; a string ends at its line's end at most."""
    quote, j, n = text[i], i + 1, len(text)
    while j < n and text[j] != quote and (quote == "`" or text[j] != "\n"):
        j += 2 if text[j] == "\\" else 1
    return min(j + 1, n)


def _blank_comments(text):
    """The text with its comments made blanks (their lines kept), strings left alone."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'`":
            j = _string_end(text, i)
            out.append(text[i:j])
            i = j
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def _own_statements(text, brace):
    """The statements of the object whose "{" is at `brace`, its own only (not its children's)."""
    statements, current, depth, i, n = [], [], 0, brace + 1, len(text)
    while i < n:
        c = text[i]
        if c in "\"'`":
            j = _string_end(text, i)
            current.append(text[i:j])
            i = j
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        if depth == 0 and c in "\n;":
            statements.append("".join(current))
            current = []
        else:
            current.append(c)
        i += 1
    statements.append("".join(current))
    return [s for s in statements if s.strip()]


INLINE_COMPONENT = re.compile(r"(?<![\w.])component\s+(\w+)\s*:\s*((?:\w+\.)?\w+)\s*\{")


def _text_bindings(text, brace):
    bindings = {}
    for statement in _own_statements(text, brace):
        b = TEXT_BINDING.match(statement)
        if b:
            bindings[b.group(1)] = b.group(2)
    return bindings


def check_plain_texts(qml_files, read=lambda p: open(p, encoding="utf-8").read()):
    """[problem]: every Text or Label whose text is not a literal and that does not say textFormat: Text.PlainText."""
    problems = []
    for rel in sorted(qml_files):
        text = _blank_comments(read(rel))
        # A file's own component named Text or Label stands for its base there: a house text is plain already,
        # a Text or Label base is plain when the component says so.
        # A component of the file's own made from a Text or Label that is not plain is checked as one.
        own, guessing = {}, []
        for c in INLINE_COMPONENT.finditer(text):
            base = c.group(2).split(".")[-1]
            plain = PLAIN_FORMAT.fullmatch(_text_bindings(text, c.end() - 1).get("textFormat", ""))
            own[c.group(1)] = base not in ("Text", "Label") or bool(plain)
            if not own[c.group(1)] and c.group(1) not in ("Text", "Label"):
                guessing.append(c.group(1))
        element = PLAIN_TEXT_ELEMENT
        if guessing:
            element = re.compile(r"(?<![\w.])(?:\w+\.)?(Text|Label|" + "|".join(guessing) + r")\s*\{")
        for m in element.finditer(text):
            if own.get(m.group(1)) and not m.group(0).split("{")[0].strip().count("."):
                continue
            bindings = _text_bindings(text, m.end() - 1)
            shown, shape = bindings.get("text"), bindings.get("textFormat", "")
            if shown is None or TEXT_LITERAL.match(shown) or PLAIN_FORMAT.fullmatch(shape):
                continue
            if MARKUP_FORMAT.fullmatch(shape) and MARKUP_VALUE.match(shown):
                continue
            line = text.count("\n", 0, m.start()) + 1
            shown = " ".join(shown.split())
            problems.append(f"{rel}:{line}: {m.group(1)} shows {shown[:60]} and guesses rich text: "
                            f"give it textFormat: Text.PlainText or use VText")
    return problems


CPP_TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\b\d[\w\']*|\'(?:\\.|[^\'\\\n])+\'', re.S)
IF_OPEN = re.compile(r"\bif\s*\(")
AWAITED = re.compile(r"\bco_await\s+")
# A declaration as the condition (or after an init-statement) keeps its awaited value as the declaration would.
DECLARED = re.compile(r"^\s*(?:const\s+)?[\w:]+(?:<[^;=]*>)?[\s&*]+\w+\s*=\s*$")


def _blank_cpp(text):
    """The C++ text with its comments, strings and character literals made blanks (their lines kept)."""
    return CPP_TOKEN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def _closing_paren(text, i):
    depth = 0
    for j in range(i, len(text)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return len(text)


def check_awaited_conditions(cpp_files, read=lambda p: open(p, encoding="utf-8").read()):
    """[(relative path, line)]: an `if` whose condition awaits a value made in it (co_await f(...)).

    GCC 12 destroys such an awaited task while it is still running: the coroutine leaks when the task ends at
    once and is resumed after it was freed when the task waits. Awaiting a task held in a variable
    (co_await std::move(job)), or one awaited as a declaration's value, is sound."""
    found = []
    for path in cpp_files:
        text = read(path)
        if "co_await" not in text:
            continue
        text = _blank_cpp(text)
        for m in IF_OPEN.finditer(text):
            start = m.end() - 1
            condition = text[start + 1:_closing_paren(text, start)]
            for a in AWAITED.finditer(condition):
                operand = condition[a.end():]
                if operand.startswith("std::move(") or re.match(r"\w+\s*(?:[)&|!=<>?;,]|:(?!:)|$)", operand):
                    continue
                if DECLARED.match(condition[:a.start()].rpartition(";")[2]):
                    continue
                found.append((path, text.count("\n", 0, start + 1 + a.start()) + 1))
    return found


def cpp_files_under(source_dir, build_dir):
    out = []
    for root, dirs, files in os.walk(source_dir):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")
                   and os.path.join(root, d) != build_dir]
        out += [os.path.relpath(os.path.join(root, f), source_dir) for f in files if f.endswith((".cpp", ".h"))]
    return sorted(out)


def qml_files_under(source_dir, build_dir):
    out = []
    for root, dirs, files in os.walk(os.path.join(source_dir, "bookwick")):
        dirs[:] = [d for d in dirs if os.path.join(root, d) != build_dir]
        out += [os.path.relpath(os.path.join(root, f), source_dir) for f in files if f.endswith(".qml")]
    return out


# A UI area is a folder below one of these (its first two levels: screens/onboarding/account_steps belongs
# to screens/onboarding). Kits (bookwick/kits/) sit below the areas and are no area.
UI_ROOTS = ("bookwick/screens/", "bookwick/final/", "bookwick/widgets/")
KITS = "bookwick/kits/"
# Areas that compose other areas by design, and why.
UI_LINKS_ALLOWED = {
    "velmora_mobile_screens": "the phone dashboard composes the home cards of the report areas",
    "velmora_shell": "the shell is the window: it places the phone tabs, the app-wide views and the top bar's widgets",
    "velmora_desktop_screens": "the desktop home hosts the company fetch, set-up guide, support and sync panels",
    "velmora_final_ai_ask_search": "the assistant's search fallback page is the home search view under a message",
    "velmora_compose_adapters": "the assistant's adapters read each area's answers through that area's own client",
    "velmora_final_customer_questions": "the party balance evidence page shows a party's ledger story, drawn by the stories area",
}
# Ceilings: today's counts. Lower them as the code moves; the goal of each is 0.
CEILINGS = {
    "UI areas linking UI areas": 0,
    "row lists as QVariantList properties": 0,
    "fallbacks": 0,
    "function_calls": 0,
    "readers": 0,
    "singletons": 0,
    "crowded_signals": 0,
    "string_states": 0,
    # The report screens' measures (scripts/count_dialects.py): each only falls.
    "map_properties": 10,
    "kind_compares": 0,
    "try_again": 0,
    "hex_colours": 0,
    "big_files": 11,
    "long_functions": 7,
    "task_functions": 0,
    "request_calls": 0,
    "report_pages_off_frame": 0,
    "button_components": 0,
    "inline_buttons": 0,
    "raw_buttons": 0,
    "own_flags": 0,
    "raw_ingest_reads": 20,
}


def read_target_links(text):
    """{target: (folder, uri, [declared QML dependencies], [direct links])} from target_links.txt."""
    out = {}
    for line in text.splitlines():
        if not line.strip():
            continue
        target, folder, uri, deps, links = (line.split("|") + [""] * 5)[:5]
        out[target] = (folder, uri, [d.split(" ")[0] for d in deps.split(";") if d],
                       [l for l in links.split(";") if l])
    return out


def ui_area(folder):
    if folder.startswith("bookwick/tests/") or not (folder + "/").startswith(UI_ROOTS):
        return None
    return "/".join(folder.split("/")[1:3])


def kit_of(folder):
    return "/".join(folder.split("/")[1:3]) if (folder + "/").startswith(KITS) else None


def ui_area_links(targets, allowed=UI_LINKS_ALLOWED):
    """[(target, its area, [other areas it links])] for UI targets outside `allowed` that link another UI area,
    and for kits that link any UI area (a kit lies below every area)."""
    out = []
    for t, (folder, _, _, links) in sorted(targets.items()):
        area = ui_area(folder) or kit_of(folder)
        if not area or t in allowed:
            continue
        others = sorted({ui_area(targets[l][0]) for l in links if l in targets} - {None, area})
        if others:
            out.append((t, area, others))
    return out


def check_qml_dependencies(targets):
    """Every QML module declares, among its DEPENDENCIES, the URI of each QML module it links."""
    problems = []
    for t, (_, uri, deps, links) in sorted(targets.items()):
        if not uri:
            continue
        for l in links:
            linked = targets.get(l, ("", "", [], []))[1]
            if linked and linked != uri and linked not in deps:
                problems.append(f"{t} ({uri}) links {l} but does not declare {linked} among its DEPENDENCIES")
    return problems


# A state's list property read from QML; a typed view record's field (`MEMBER`) may hold its rows for now.
VARIANT_ROW_LIST = re.compile(r"\bQ_PROPERTY\(\s*QVariantList\s+(\w+)\b(?!\s+MEMBER\b)")


def variant_row_lists(headers, read=lambda p: open(p, encoding="utf-8").read()):
    """[(relative path, line, property)]: list properties of screen code held as QVariantList, not a list model."""
    out = []
    for rel in sorted(headers):
        text = read(rel)
        for m in VARIANT_ROW_LIST.finditer(text):
            out.append((rel, text.count("\n", 0, m.start()) + 1, m.group(1)))
    return out


def ui_headers_under(source_dir, build_dir):
    out = []
    for root, dirs, files in os.walk(os.path.join(source_dir, "bookwick")):
        dirs[:] = [d for d in dirs if os.path.join(root, d) != build_dir]
        rel_root = os.path.relpath(root, source_dir).replace(os.sep, "/")
        if ui_area(rel_root) or (rel_root + "/").startswith(KITS):
            out += [f"{rel_root}/{f}" for f in files if f.endswith(".h")]
    return out


def dialect_counts(source_dir):
    """{name: count} from scripts/count_dialects.py, or {} while it is not in the tree."""
    script = os.path.join(source_dir, "scripts", "count_dialects.py")
    if not os.path.isfile(script):
        return {}
    import runpy
    module = runpy.run_path(script, run_name="count_dialects")
    return module["counts_of"](module["count_tree"](source_dir))


# Goals other than 0: the few open shapes a map may keep, and the big files and long functions left.
GOALS = {"map_properties": 30, "big_files": 25, "long_functions": 15, "raw_ingest_reads": 20}


def over_ceilings(counts, ceilings=CEILINGS):
    """(report lines, problems): each count with its ceiling and goal; a problem for each above its ceiling."""
    lines, problems = [], []
    for name, n in counts.items():
        ceiling = ceilings.get(name, 0)
        lines.append(f"layout: {name}: {n} (ceiling {ceiling}, goal {GOALS.get(name, 0)})")
        if n > ceiling:
            problems.append(f"{name}: {n}, above the ceiling of {ceiling}")
    return lines, problems


def self_test():
    src, bld = "/s", "/s/build"
    dirs = {"/s/lib", "/s/lib/sub", "/s/tests/lib"}
    entries = [
        {"directory": "/s/build", "file": "/s/lib/a.cpp", "output": "lib/CMakeFiles/velmora_lib.dir/a.cpp.o"},
        {"directory": "/s/build", "file": "/s/lib/inner/b.cpp", "output": "lib/CMakeFiles/velmora_lib.dir/inner/b.cpp.o"},
        {"directory": "/s/build", "file": "/s/build/lib/velmora_lib_autogen/mocs.cpp",
         "output": "lib/CMakeFiles/velmora_lib.dir/velmora_lib_autogen/mocs.cpp.o"},
        {"directory": "/s/build", "file": "lib/sub/CMakeFiles/velmora_sub.dir/Unity/unity_0_cxx.cxx",
         "output": "lib/sub/CMakeFiles/velmora_sub.dir/Unity/unity_0_cxx.cxx.o"},
    ]
    unity = {"/s/build/lib/sub/CMakeFiles/velmora_sub.dir/Unity/unity_0_cxx.cxx": '#include "/s/lib/sub/c.cpp"\n'}
    clean = check(entries, src, bld, lambda d: d in dirs, unity.__getitem__)
    assert clean == [], clean
    # A file of another folder added to a target, and one file in two targets.
    bad = entries + [
        {"directory": "/s/build", "file": "/s/lib/sub/c.cpp", "output": "tests/lib/CMakeFiles/test_lib.dir/x.o"},
        {"directory": "/s/build", "file": "/s/tests/lib/t.cpp", "output": "tests/lib/CMakeFiles/test_lib.dir/t.o"},
    ]
    problems = check(bad, src, bld, lambda d: d in dirs, unity.__getitem__)
    assert any("test_lib: lib/sub/c.cpp lies in lib/sub" in p for p in problems), problems
    assert any("lib/sub/c.cpp is compiled into test_lib, velmora_sub" in p for p in problems), problems
    assert not any("t.cpp" in p for p in problems), problems
    assert check_engine_links("velmora_gst_recon: Qt6::Core\n") == []
    assert check_engine_links("velmora_pg_semantics: Qt6::Network\n") == ["velmora_pg_semantics links Qt6::Network"]
    assert check_main_names_no_area("registerScreenAreas();\n") == []
    assert len(check_main_names_no_area("Q_IMPORT_QML_PLUGIN(Velmora_ShellPlugin)\n  registerShellScreens();\n")) == 2
    awaits = {"a.cpp": "QCoro::Task<void> f() {\n"
                       "  if (!co_await check(x)) co_return;\n"  # 2
                       "  if (ok || co_await a.b()) {}\n"  # 3
                       "  if (n == 0) {} else if (co_await g()) {}\n"  # 4
                       "  if (co_await score(u')', name) >= 2) {}\n"  # 5
                       "  if (std::max(1'000, n) > 0 &&\n      !co_await h()) {}\n"  # 7
                       "  if (co_await std::move(job)) {}\n"
                       "  if (const auto x = co_await f()) {}\n"
                       "  if (auto x = y; const bool b = co_await f()) {}\n"
                       "  if (x) co_await f();\n"
                       "  while (!co_await f()) {}\n"
                       "  if (co_await held && done) {}\n"
                       "  // if (co_await f()) in a comment\n"
                       "  log(\"if (co_await f())\");\n"
                       "  if (x) { auto t = R\"(if (co_await f()))\"; }\n"
                       "}\n"}
    assert check_awaited_conditions(awaits, awaits.__getitem__) == [("a.cpp", n) for n in (2, 3, 4, 5, 7)], \
        check_awaited_conditions(awaits, awaits.__getitem__)
    qml = {"bookwick/a/A.qml": "Item {\n  ToolTip.visible: hover.hovered\n  ToolTip.text: name\n}\n",
           "bookwick/a/B.qml": "Item {\n  ToolTip { text: name }\n  // ToolTip.text in a comment\n}\n",
           "bookwick/a/C.qml": "Item {\n  VToolTip { text: name; visible: hover.hovered }\n  objectName: \"trayToolTip\"\n}\n",
           HOUSE_TOOLTIP: "ToolTip {\n  contentItem: Text { textFormat: Text.PlainText }\n}\n"}
    found = check_tooltips(qml, qml.__getitem__)
    assert [p.split(": ")[0] for p in found] == ["bookwick/a/A.qml:2", "bookwick/a/A.qml:3", "bookwick/a/B.qml:2"], found
    texts = {"bookwick/a/D.qml": "Item {\n  Text { text: \"Total\" }\n  Text {\n    text: row.name\n  }\n"
                                 "  Label { text: qsTr('Hi'); textFormat: Text.RichText }\n"
                                 "  Label { text: a + \"}\" + b; textFormat: Text.PlainText }\n"
                                 "  VText { text: row.name }\n  T.Label {\n    text: row.\n      party\n  }\n"
                                 "  Text { Rectangle { Text { textFormat: Text.PlainText } }\n    text: row.name\n  }\n"
                                 "  // Text { text: row.name }\n  delegate: Text { text: modelData; elide: Text.ElideRight }\n"
                                 "  Text { text: \"a\" + row.name; textFormat: Text.StyledText }\n"
                                 "  Text { textFormat: Text.RichText; text: Kit.moneyMarkup(a, b(c),\n      d) }\n"
                                 "  Text { textFormat: Text.StyledText; text: page.basisHtml || \"\" }\n"
                                 "  Text { text: page.basisHtml }\n}\n",
             "bookwick/a/E.qml": "Item {\n  component Label: StyledText { size: 3 }\n  Label { text: row.name }\n"
                                 "  component Text: Text { color: \"red\" }\n  Text { text: row.name }\n"
                                 "  component Line: Text { font.bold: true }\n  Line { text: row.name }\n"
                                 "  component Tidy: Label { textFormat: Text.PlainText }\n  Tidy { text: row.name }\n}\n"}
    found = check_plain_texts(texts, texts.__getitem__)
    assert [p.split(": ")[0] for p in found] == [
        "bookwick/a/D.qml:3", "bookwick/a/D.qml:9", "bookwick/a/D.qml:13", "bookwick/a/D.qml:17",
        "bookwick/a/D.qml:18", "bookwick/a/D.qml:22", "bookwick/a/E.qml:5", "bookwick/a/E.qml:7"], found
    links = read_target_links(
        "velmora_a|bookwick/screens/a|Velmora.A|QtQuick;Velmora|velmora_ui;velmora_b;velmora_kit\n"
        "velmora_a2|bookwick/screens/a/inner|||velmora_a\n"
        "velmora_b|bookwick/widgets/b|Velmora.B|QtQuick;Velmora;Velmora.Kit 1.0|velmora_ui;velmora_kit\n"
        "velmora_m|bookwick/screens/m|Velmora.M|Velmora.A;Velmora.B|velmora_a;velmora_b\n"
        "velmora_kit|bookwick/kits/k|Velmora.Kit|QtQuick;Velmora|velmora_ui\n"
        "velmora_kit2|bookwick/kits/k2|||velmora_kit;velmora_o\n"
        "velmora_r|bookwick/final/r/inner|||velmora_o\n"
        "velmora_o|bookwick/final/r|||velmora_ui\n"
        "velmora_t|bookwick/tests/t|||velmora_a\n"
        "velmora_ui|bookwick|Velmora|QtQuick|\n")
    # A linking B counts; a subfolder of an area linking the area does not, nor linking a kit or the base kit,
    # nor a test or an allowed composer.
    # A kit linking a kit does not count; a kit linking an area does.
    assert ui_area_links(links, {"velmora_m": "composes"}) == [
        ("velmora_a", "screens/a", ["widgets/b"]), ("velmora_kit2", "kits/k2", ["final/r"])]
    assert [t for t, _, _ in ui_area_links(links, {})] == ["velmora_a", "velmora_kit2", "velmora_m"]
    assert check_qml_dependencies(links) == [
        "velmora_a (Velmora.A) links velmora_b but does not declare Velmora.B among its DEPENDENCIES",
        "velmora_a (Velmora.A) links velmora_kit but does not declare Velmora.Kit among its DEPENDENCIES"]
    headers = {"bookwick/final/x/x_state.h": "  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)\n"
                                             "  Q_PROPERTY(QVariantMap map READ map)\n"
                                             "  Q_PROPERTY( QVariantList  pairs READ pairs)\n"
                                             "  Q_PROPERTY(QVariantList bars MEMBER bars)\n"}
    assert variant_row_lists(headers, headers.__getitem__) == [
        ("bookwick/final/x/x_state.h", 1, "rows"), ("bookwick/final/x/x_state.h", 3, "pairs")]
    lines, problems = over_ceilings({"fallbacks": 3, "readers": 2}, {"fallbacks": 3, "readers": 1})
    assert lines == ["layout: fallbacks: 3 (ceiling 3, goal 0)", "layout: readers: 2 (ceiling 1, goal 0)"], lines
    assert problems == ["readers: 2, above the ceiling of 1"], problems
    print("layout checker: self-test passed")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) == 3 and argv[1] == "--plain-texts":
        source_dir = os.path.realpath(argv[2])
        problems = check_plain_texts(qml_files_under(source_dir, os.path.join(source_dir, "build")),
                                     lambda p: open(os.path.join(source_dir, p), encoding="utf-8").read())
        for p in problems:
            print(p)
        return 1 if problems else 0
    source_dir, build_dir = (os.path.realpath(a) for a in argv[1:3])
    entries = json.load(open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8"))
    problems = check(entries, source_dir, build_dir,
                     lambda d: os.path.isfile(os.path.join(d, "CMakeLists.txt")))
    problems += check_engine_links(open(os.path.join(build_dir, "engine_links.txt"), encoding="utf-8").read())
    problems += check_services_folder(source_dir)
    for start_up in ("program_main.cpp", "main.cpp"):
        problems += check_main_names_no_area(
            open(os.path.join(source_dir, "bookwick", start_up), encoding="utf-8").read(), "bookwick/" + start_up)
    problems += check_tooltips(qml_files_under(source_dir, build_dir),
                               lambda p: open(os.path.join(source_dir, p), encoding="utf-8").read())
    problems += check_plain_texts(qml_files_under(source_dir, build_dir),
                                  lambda p: open(os.path.join(source_dir, p), encoding="utf-8").read())
    problems += [f"{path}:{line}: an if awaits a task made in its condition; make the task first, then "
                 f"co_await std::move(it)" for path, line in check_awaited_conditions(
                     cpp_files_under(source_dir, build_dir),
                     lambda p: open(os.path.join(source_dir, p), encoding="utf-8").read())]
    targets = read_target_links(open(os.path.join(build_dir, "target_links.txt"), encoding="utf-8").read())
    problems += check_qml_dependencies(targets)
    area_links = ui_area_links(targets)
    row_lists = variant_row_lists(ui_headers_under(source_dir, build_dir),
                                  lambda p: open(os.path.join(source_dir, p), encoding="utf-8").read())
    counts = {"UI areas linking UI areas": len(area_links), "row lists as QVariantList properties": len(row_lists)}
    counts.update(dialect_counts(source_dir))
    lines, over = over_ceilings(counts)
    problems += over
    for t, area, others in area_links:
        print(f"layout: {t} ({area}) links {', '.join(others)}")
    for line in lines:
        print(line)
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"layout: {len(entries)} compile commands checked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
