"""A resize from 80x25 to 100x40 and back lays the screen out again."""
import tmuxlib


def check_layout(s, cols, rows):
    def laid_out(screen):
        lines = screen.split("\n")
        return (len(lines) >= rows and lines[0].rstrip()[-1:] in ("\u2557", "\u2510") and
                len(lines[0].rstrip()) == cols and "Brevadok" in lines[rows - 1] and
                lines[rows - 2][:1] in ("\u2514", "\u255a"))
    return s.wait_for(laid_out, what="layout at %dx%d" % (cols, rows))


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        s.keys("Enter", "Down")  # focus in Groups, on the second group
        check_layout(s, 80, 25)
        s.resize(100, 40)
        screen = check_layout(s, 100, 40)
        assert "THREE.TXT" in screen, "the selection survives the resize"
        s.resize(80, 25)
        screen = check_layout(s, 80, 25)
        assert "THREE.TXT" in screen
        s.keys("Enter", "Enter")
        s.wait_text("three line 1")
        s.resize(30, 10)
        check_layout_small = s.wait_for(lambda t: "three line 1" in t and len(t.split("\n")[0].rstrip()) == 30,
                                        what="viewer at 30x10")
        assert check_layout_small
        s.resize(80, 25)
        s.wait_for(lambda t: "three line 5" in t, what="viewer back at 80x25")
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
