#!/usr/bin/env python3
"""Holds the activity to the platform's published API: every framework class, method and field
the dex refers to, and every member of the compile-only stubs (with its constant's value), must
be in the platform's API listing (api/current.txt of the framework's source). A stub that
invents a method or gets a constant wrong would build, then fail on a device; this finds it here.

    api_check.py --api current.txt --dex classes.dex [--stubs STUB_CLASSES_DIR]

Prints each reference it cannot find and exits 1 if there is any.
"""
import argparse
import re
import subprocess
import sys

PRIMITIVES = {"void": "V", "boolean": "Z", "byte": "B", "char": "C", "short": "S", "int": "I",
              "long": "J", "float": "F", "double": "D"}
ANNOTATION = re.compile(r"@(?!interface\b)[\w.]+(\((?:[^()]|\([^()]*\))*\))?\s*")


def strip_generics(text):
    out, depth = [], 0
    for c in text:
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def split_top(text, sep=","):
    """Splits at SEP outside angle brackets."""
    parts, depth, cur = [], 0, []
    for c in text:
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        if c == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    if "".join(cur).strip():
        parts.append("".join(cur))
    return [p.strip() for p in parts]


def type_params(text):
    """'<K, V extends java.lang.Number>' -> {'K': 'java.lang.Object', 'V': 'java.lang.Number'}."""
    params = {}
    for p in split_top(text[1:-1]):
        words = p.split(None, 2)
        bound = strip_generics(words[2]).split("&")[0].strip() if len(words) > 2 and words[1] == "extends" else "Object"
        params[words[0]] = bound
    return params


def leading_generic(text):
    """The '<...>' group at the start of TEXT and what follows it."""
    if not text.startswith("<"):
        return "", text
    depth = 0
    for i, c in enumerate(text):
        depth += c == "<"
        depth -= c == ">"
        if depth == 0:
            return text[: i + 1], text[i + 1:].lstrip()
    raise ValueError("unbalanced generics: " + text)


class Api:
    def __init__(self, path):
        self.packages = set()
        self.classes = {}  # binary name 'android/content/Intent' -> info
        self._read(path)

    def _read(self, path):
        package, cls, vars_ = None, None, {}
        pending = []
        with open(path, encoding="utf-8") as f:
            lines = [ANNOTATION.sub("", line).rstrip() for line in f]
        for line in lines:
            m = re.match(r"^package ([\w.]+) \{$", line)
            if m:
                package = m.group(1)
                self.packages.add(package)
        for line in lines:
            s = line.strip()
            m = re.match(r"^package ([\w.]+) \{$", line)
            if m:
                package = m.group(1)
                continue
            if line.startswith("  ") and not line.startswith("    ") and s.endswith("{"):
                m = re.match(r"^(?:[a-z]+ )*(class|interface|enum|@interface) ([\w.]+)(.*)\{$", s)
                if not m:
                    raise ValueError("unread class line: " + s)
                kind, name, rest = m.groups()
                generic, rest = leading_generic(rest.strip())
                vars_ = type_params(generic) if generic else {}
                binary = package.replace(".", "/") + "/" + name.replace(".", "$")
                cls = {"kind": kind, "super": [], "methods": set(), "fields": {}, "vars": vars_}
                rest = strip_generics(rest)
                sm = re.search(r"extends ([\w.\s]+?)(?: implements|$)", rest)
                im = re.search(r"implements ([\w.\s]+)$", rest)
                for group in (sm, im):
                    if group:
                        cls["super"] += [self.binary(t, {}) for t in group.group(1).split()]
                if kind == "enum":
                    cls["super"].append("java/lang/Enum")
                self.classes[binary] = cls
                pending.append((binary, name))
                continue
            if cls is None or not line.startswith("    "):
                continue
            self._member(cls, pending[-1][1], package, s)

    def _member(self, cls, class_name, package, s):
        s = s.rstrip(";")
        m = re.match(r"^(ctor|method|field|enum_constant|property) (.*)$", s)
        if not m:
            return
        what, rest = m.groups()
        rest = re.sub(r"\bthrows .*$", "", rest).strip()
        words = []
        static = False
        while True:
            w = re.match(r"^(public|protected|static|final|abstract|default|synchronized|native|transient|volatile|strictfp|deprecated) ", rest)
            if not w:
                break
            static = static or w.group(1) == "static"
            rest = rest[w.end():]
        generic, rest = leading_generic(rest)
        vars_ = dict(cls["vars"])
        if generic:
            vars_.update(type_params(generic))
        if what == "ctor":
            args = rest[rest.index("(") + 1: rest.rindex(")")]
            cls["methods"].add(("<init>", "(" + self.args(args, vars_) + ")V", False))
        elif what == "method":
            head, args = rest[: rest.index("(")], rest[rest.index("(") + 1: rest.rindex(")")]
            head = head.strip()
            # the return type may hold spaces inside its generics: the name is the last word
            ret, name = head.rsplit(" ", 1) if not head.endswith(">") else (head, "")
            desc = "(" + self.args(args, vars_) + ")" + self.descriptor(ret, vars_)
            cls["methods"].add((name, desc, static))
        elif what in ("field", "enum_constant"):
            value = None
            if " = " in rest:
                rest, value = rest.split(" = ", 1)
                value = value.split("; //")[0].strip()
            typ, name = strip_generics(rest).rsplit(" ", 1)
            cls["fields"][name] = (self.descriptor(typ, vars_), static or what == "enum_constant", value)

    def args(self, text, vars_):
        return "".join(self.descriptor(a, vars_) for a in split_top(text) if a)

    def descriptor(self, typ, vars_):
        typ = strip_generics(typ).strip()
        dims = 0
        if typ.endswith("..."):
            typ, dims = typ[:-3], 1
        while typ.endswith("[]"):
            typ, dims = typ[:-2], dims + 1
        typ = typ.strip()
        if typ in PRIMITIVES:
            return "[" * dims + PRIMITIVES[typ]
        return "[" * dims + "L" + self.binary(typ, vars_) + ";"

    def binary(self, name, vars_):
        name = name.strip()
        if name in vars_:
            return self.binary(vars_[name], {})
        if "." not in name:
            return "java/lang/" + name
        parts = name.split(".")
        for i in range(len(parts) - 1, 0, -1):
            if ".".join(parts[:i]) in self.packages:
                return "/".join(parts[:i]) + "/" + "$".join(parts[i:])
        return name.replace(".", "/")


def read_dex(path):
    """Our classes (name -> super, interfaces, own members) and every member/class reference,
    with whether the instruction is a static one."""
    dump = subprocess.run(["dexdump", "-d", path], check=True, capture_output=True, text=True).stdout
    ours, cur = {}, None
    refs = set()
    for line in dump.splitlines():
        m = re.match(r"^\s*Class descriptor\s*:\s*'L(.+);'", line)
        if m:
            cur = ours.setdefault(m.group(1), {"super": [], "members": set()})
            continue
        m = re.match(r"^\s*(?:Superclass\s*:\s*'L(.+);'|#\d+\s*:\s*'L(.+);')", line)
        if m and cur is not None and "Interfaces" not in line:
            cur["super"].append(m.group(1) or m.group(2))
            continue
        m = re.match(r"^\s*name\s*:\s*'(.+)'", line)
        if m and cur is not None:
            last_name = m.group(1)
            continue
        m = re.match(r"^\s*type\s*:\s*'(.+)'", line)
        if m and cur is not None:
            cur["members"].add((last_name, m.group(1)))
            continue
        m = re.search(r"\|[0-9a-f]{4}: (\S+) .*?, L([^;]+);\.([^:\s]+):(\S+) ", line)
        if m:
            op, owner, name, desc = m.groups()
            refs.add((owner, name, desc, "static" in op or op.startswith("sget") or op.startswith("sput")))
            continue
        m = re.search(r"\|[0-9a-f]{4}: (?:new-instance|const-class|check-cast|instance-of|new-array|filled-new-array)\S* .*?, \[*L([^;]+);", line)
        if m:
            refs.add((m.group(1), None, None, False))
    return ours, refs


def find(api, ours, owner, name, desc, static, seen=None):
    """Whether OWNER (ours or the API's) has the member, declared or inherited."""
    seen = seen if seen is not None else set()
    if owner in seen:
        return False
    seen.add(owner)
    if owner in ours:
        if (name, desc) in ours[owner]["members"]:
            return True
        supers = ours[owner]["super"]
    elif owner in api.classes:
        cls = api.classes[owner]
        if desc.startswith("("):
            if (name, desc, static) in cls["methods"]:
                return True
        elif name in cls["fields"] and cls["fields"][name][:2] == (desc, static):
            return True
        supers = cls["super"]
    else:
        return False
    chain = list(supers) + ([] if owner == "java/lang/Object" else ["java/lang/Object"])
    return any(find(api, ours, s, name, desc, static, seen) for s in chain)


def ancestors(api, name, seen=None):
    seen = seen if seen is not None else set()
    for s in api.classes.get(name, {}).get("super", []):
        if s not in seen:
            seen.add(s)
            ancestors(api, s, seen)
    return seen


def read_stubs(stub_dir):
    """Every public or protected member of the stub classes: (class, name, descriptor, static,
    constant value), and each class's superclass."""
    classes = subprocess.run(["find", stub_dir, "-name", "*.class"], check=True, capture_output=True,
                             text=True).stdout.split()
    names = [c[len(stub_dir):].lstrip("/")[:-6] for c in sorted(classes)]
    out = subprocess.run(["javap", "-s", "-constants", "-protected", "-cp", stub_dir] + names,
                         check=True, capture_output=True, text=True).stdout
    members, supers, cls, pending = [], {}, None, None
    for line in out.splitlines():
        m = re.match(r"^(?:public |protected )?(?:abstract |final )*(?:class|interface|@interface) ([\w.$]+)(?: extends ([\w.$]+))?", line)
        if m and not line.startswith(" "):
            cls = m.group(1).replace(".", "/")
            supers[cls] = (m.group(2) or "java.lang.Object").replace(".", "/")
            continue
        s = line.strip()
        if s.startswith("descriptor:") and pending:
            desc = s.split(":", 1)[1].strip()
            head, static, value = pending
            if "(" in head:
                name = head[: head.index("(")].split()[-1]
                if name.replace(".", "/") == cls:
                    name = "<init>"
            else:
                name = head.split()[-1]
            members.append((cls, name, desc, static, value))
            pending = None
            continue
        if cls and s.endswith(";") and (s.startswith("public") or s.startswith("protected")):
            head, value = s[:-1], None
            if " = " in head:
                head, value = head.split(" = ", 1)
            head = re.sub(r"\bthrows .*$", "", head).strip()
            pending = (head, " static " in " " + head + " ", value)
    return members, supers


def check(api_path, dex_path, stub_dir):
    api = Api(api_path)
    ours, refs = read_dex(dex_path)
    missing = []
    framework = 0
    for owner, name, desc, static in sorted(refs, key=lambda r: (r[0], r[1] or "", r[2] or "")):
        if owner in ours and name is None:
            continue
        if name is None:
            if owner not in api.classes:
                missing.append(f"class {owner}")
            framework += 1
            continue
        if owner not in ours:
            framework += 1
        if not find(api, ours, owner, name, desc, static):
            missing.append(f"{'static ' if static else ''}{owner}.{name}:{desc}")
    for name, info in ours.items():
        for s in info["super"]:
            if s not in ours and s not in api.classes:
                missing.append(f"class {s} (super of {name})")
    stub_members = 0
    if stub_dir:
        members, supers = read_stubs(stub_dir)
        for cls, sup in supers.items():
            if cls not in api.classes:
                missing.append(f"stub class {cls}")
            elif api.classes[cls]["kind"] == "@interface":
                if sup != "java/lang/annotation/Annotation":
                    missing.append(f"stub class {cls}: an annotation extends nothing")
            elif sup != "java/lang/Object" and sup not in ancestors(api, cls):
                missing.append(f"stub class {cls}: {sup} is none of its superclasses")
        for cls, name, desc, static, value in members:
            stub_members += 1
            # A member may sit on a superclass of the real class: the device finds it there.
            if cls not in api.classes or not find(api, {}, cls, name, desc, static):
                missing.append(f"stub {'static ' if static else ''}{cls}.{name}{desc}")
                continue
            if desc.startswith("("):
                continue
            field = api.classes[cls]["fields"].get(name)
            if field is not None and value is not None and value != field[2]:
                missing.append(f"stub field {cls}.{name} = {value}, the platform's is {field[2]}")
    return missing, framework, stub_members


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--api", required=True)
    p.add_argument("--dex", required=True)
    p.add_argument("--stubs")
    a = p.parse_args()
    missing, framework, stubs = check(a.api, a.dex, a.stubs)
    for m in missing:
        print(f"not in the platform's API: {m}", file=sys.stderr)
    if missing:
        sys.exit(1)
    print(f"API check: {framework} framework references of the dex and {stubs} stub members are"
          " all in the platform's API")


if __name__ == "__main__":
    main()
