"""packaging/news-to-changelog on a table of NEWS files: the changelog it
writes, and the ones it refuses (the top entry not the project's version,
an unreleased entry anywhere but at the top or with nothing in it).

usage: test_news.py NEWS_TO_CHANGELOG"""

import os
import subprocess
import sys
import tempfile

MAINTAINER = "A B <a@b.example>"
RELEASED = "## 1.0.0 (2026-12-24)\n\n- First.\n"
CHANGELOG = ("brevadok (1.0.0) unstable; urgency=medium\n\n  * First.\n\n"
             " -- A B <a@b.example>  Thu, 24 Dec 2026 12:00:00 +0000\n")

# (NEWS.md, the project's version, the changelog or None if refused)
CASES = [
    ("# News\n\n" + RELEASED, "1.0.0", CHANGELOG),
    ("# News\n\n## Unreleased\n\n- Next.\n  more.\n\n" + RELEASED, "1.0.0", CHANGELOG),
    ("# News\n\n## Unreleased\n\n" + RELEASED, "1.0.0", None),
    ("# News\n\n" + RELEASED + "\n## Unreleased\n\n- Late.\n", "1.0.0", None),
    ("# News\n\n## Unreleased\n\n- Next.\n\n" + RELEASED, "1.1.0", None),
    ("# News\n\n## Unreleased\n\n- Next.\n", "1.0.0", None),
]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="brevadok-news-") as work:
        news = os.path.join(work, "NEWS.md")
        out = os.path.join(work, "changelog")
        for text, version, want in CASES:
            with open(news, "w") as f:
                f.write(text)
            if os.path.exists(out):
                os.remove(out)
            r = subprocess.run([sys.executable, tool, news, version, MAINTAINER, out],
                               capture_output=True, text=True)
            if want is None:
                if r.returncode == 0 or not r.stderr.startswith("news-to-changelog: "):
                    print("FAIL: accepted %r (%s): %r" % (text, version, r.stderr))
                    sys.exit(1)
                continue
            if r.returncode != 0:
                print("FAIL: refused %r: %s" % (text, r.stderr))
                sys.exit(1)
            with open(out) as f:
                got = f.read()
            if got != want:
                print("FAIL: %r gave %r" % (text, got))
                sys.exit(1)
    print("ok")


main()
