"""Puts the page into one file that works when opened from disk.

single_file.py PAGE_FOLDER OUTPUT: reads the page's index.html from
PAGE_FOLDER, with the style sheet and the scripts it names and vez3k.wasm
beside it, and writes OUTPUT: the style sheet and the scripts inline, the
module embedded as base64, and the page's content security policy allowing
exactly those inline parts by their hashes instead of files of its own origin
(a page opened from disk has no origin to name).
"""

import base64
import hashlib
import pathlib
import re
import sys

STYLE_SHEET = re.compile(r'<link rel="stylesheet" href="([^"]+)">\n')
SCRIPT = re.compile(r'<script src="([^"]+)" defer></script>\n')
POLICY = re.compile(r'(<meta http-equiv="Content-Security-Policy" content=")([^"]*)(">)')


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def inline(text, tag):
    # Inline text ends at the first closing tag of its element, wherever it stands.
    if ("</" + tag).lower() in text.lower():
        sys.exit(f"single_file.py: the text put inline holds </{tag}")
    return text


def with_hashes(policy, scripts, style):
    """The policy with the files of the page's own origin replaced by the
    hashes of their inline text; nothing is fetched any more."""
    directives = []
    for directive in policy.split(";"):
        words = directive.split()
        if not words or words[0] == "connect-src":
            continue
        if words[0] == "script-src":
            words = [words[0]] + [source_hash(s) for s in scripts] + [w for w in words[1:] if w != "'self'"]
        elif words[0] == "style-src":
            words = [words[0], source_hash(style)] + [w for w in words[1:] if w != "'self'"]
        elif "'self'" in words:
            sys.exit(f"single_file.py: the policy's {words[0]} names the page's origin")
        directives.append(" ".join(words))
    return "; ".join(directives)


def main():
    folder = pathlib.Path(sys.argv[1])
    html = (folder / "index.html").read_text(encoding="utf-8")

    sheets = STYLE_SHEET.findall(html)
    scripts = SCRIPT.findall(html)
    if len(sheets) != 1 or not scripts or not POLICY.search(html):
        sys.exit("single_file.py: index.html lacks the one style sheet, the scripts or the policy")
    style = "\n" + inline((folder / sheets[0]).read_text(encoding="utf-8"), "style")
    script_texts = ["\n" + inline((folder / name).read_text(encoding="utf-8"), "script") for name in scripts]
    module = base64.b64encode((folder / "vez3k.wasm").read_bytes()).decode("ascii")

    html = STYLE_SHEET.sub(lambda _: f"<style>{style}</style>\n", html)
    html = SCRIPT.sub("", html)
    html = POLICY.sub(lambda m: m.group(1) + with_hashes(m.group(2), script_texts, style) + m.group(3), html)
    # Inline scripts run where they stand: after the page's elements, the
    # module's data block first. A data block is never run, so the policy
    # does not concern it.
    tail = f'<script type="application/octet-stream" id="vez3k-module">{module}</script>\n'
    tail += "".join(f"<script>{text}</script>\n" for text in script_texts)
    if html.count("</body>") != 1:
        sys.exit("single_file.py: index.html lacks its </body>")
    html = html.replace("</body>", tail + "</body>")
    pathlib.Path(sys.argv[2]).write_text(html, encoding="utf-8")


if __name__ == "__main__":
    main()
