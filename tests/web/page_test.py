"""The browser page, driven in headless Chromium as a user drives it.

Each case chooses a file, types the name and the output's name, presses
Convert and takes the download; the page's lines, its exit status and the
downloaded file must be what the command-line tool prints, returns and
writes for the same input, name and output name, byte for byte, under a
summary in plain words. Then: the form in sight before anything is chosen
and the result after Convert, on a desktop and a phone, the program named
after the chosen file, no warning before any input and no result left once
what it was made from changes, the failures a newcomer meets (the message
about an empty field on the one to fill in), the single-file page and
index.html opened from disk, the requests the browser made, the order in
which the keyboard reaches the controls, and the time from loading to ready
and of converting the largest inputs. A program file chosen or dropped is
tested, listed and decoded as --test, --listing and --decode do it; Show the
listing lists object text and machine code as --listing does; the archive,
unprotected and comment choices write the file that --archive,
--unprotected and --comment= write, and a comment that --comment= refuses
is refused at its field in the command line's words.

Run by scripts/test.d/48-web.sh with /usr/bin/python3 (Debian's selenium
lives there); the paths come from the environment:
VEZ3K_WEB_PAGE  the built page (build-ci-web/page)
VEZ3K_TOOL      the command-line tool built from the same tree
VEZ3K_CASES     the object texts of the tool's warning tests, LABEL.obj each
VEZ3K_WEB_WORK  a folder of the build tree for the cases, downloads and screenshots
"""

import base64
import dataclasses
import functools
import http.server
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

PAGE = pathlib.Path(os.environ["VEZ3K_WEB_PAGE"])
TOOL = pathlib.Path(os.environ["VEZ3K_TOOL"])
CASES = pathlib.Path(os.environ["VEZ3K_CASES"])
WORK = pathlib.Path(os.environ["VEZ3K_WEB_WORK"])
ROOT = pathlib.Path(__file__).resolve().parents[2]

WAIT_SECONDS = 20
BANNER = "Vez3K OBJ to 8xp converter, by the vez3k authors"
# Where a program file holds the program's name, 8 bytes, and where its data
# section starts, which the checksum in its last two bytes sums
# (tests/program_file_layout.h).
NAME_OFFSET = 60
NAME_SIZE = 8
DATA_SECTION_OFFSET = 55
BODY_OFFSET = 74
COMMENT_OPTION = "--comment="


def object_text(code, record_size=32, line_end=b"\r\n"):
    """Intel HEX records of code from address 0, then the end record."""
    text = b""
    for address in range(0, len(code), record_size):
        data = code[address : address + record_size]
        fields = bytes([len(data), address >> 8, address & 0xFF, 0]) + data
        checksum = -sum(fields) & 0xFF
        text += b":" + (fields + bytes([checksum])).hex().upper().encode() + line_end
    return text + b":00000001FF" + line_end


def warning_prefix_of(tool_run):
    """The tool's one warning about the name."""
    found = [line for line in tool_run.standard_error if "program name" in line]
    if len(found) != 1:
        raise AssertionError(f"not one warning about the name: {tool_run.standard_error}")
    return found[0]


def code_bytes(count):
    return bytes((index * 7 + 1) & 0xFF for index in range(count))


@dataclasses.dataclass
class case:
    label: str
    content: bytes  # None: no file chosen
    name: str
    output: str = None  # None: the page's default, the name and .8xp
    input_name: str = "in.obj"
    # "--strict", "--binary", "--compiled", "--archive", "--unprotected": the
    # page's boxes and choice of those names; "--comment=TEXT": its comment field
    options: tuple = ()
    typed: bool = True  # False: the page's name is the one the file's name suggests
    stored_name: bytes = None  # the name's 8 bytes in the program file, where a case says them

    @property
    def output_name(self):
        if self.output is not None:
            return self.output
        return f"{self.name}.8xp" if self.name else ""


def checksum_one_off(text):
    """The object text with its first record's checksum one more than it
    should be."""
    first, rest = text.split(b"\n", 1)
    ending = b"\r" if first.endswith(b"\r") else b""
    record = first[:len(first) - len(ending)]
    wrong = (int(record[-2:], 16) + 1) % 256
    return record[:-2] + b"%02X" % wrong + ending + b"\n" + rest


def own_cases():
    hello = (ROOT / "examples" / "hello.obj").read_bytes()
    bad_checksums = b"".join(f":0100{i:02X}0000FE\r\n".encode() for i in range(14)) + b":00000001FF\r\n"
    return [
        case("hello", hello, "HELLO"),
        # A program keeps 11,998 bytes of code at most, as 23,996 digits.
        case("largest_that_fits", object_text(code_bytes(11998)), "FULL"),
        case("one_byte_more", object_text(code_bytes(11999)), "FULL"),
        case("far_too_large", object_text(code_bytes(12100)), "LARGE"),
        # Carriage returns alone never fill the body: only the length limit
        # of an object text stops them.
        case("longer_than_an_object_text_can_be", b"\r" * (17 * 1024 * 1024), "LONG"),
        case("empty_input", b"", "EMPTY"),
        case("lower_case_name", hello, "hello"),
        case("name_starting_with_a_digit", hello, "1ST"),
        case("name_with_theta", hello, "[AB", stored_name=b"[AB\0\0\0\0\0"),
        # The Greek theta typed, as the command line's argument takes it too.
        case("name_with_the_greek_theta", hello, "\u03b8X", "theta.8xp", stored_name=b"[X\0\0\0\0\0\0"),
        case("name_beyond_ascii", hello, "ÉCOLE"),
        # Eight characters, nine bytes: the name is cut within a character.
        case("name_longer_than_8_bytes", hello, "AÉÉÉÉ"),
        case("empty_name_with_an_output_name", hello, "", "PROGRAM.8xp"),
        case("output_without_the_ending", hello, "HELLO", "HELLO.bin"),
        case("warnings_left_out", bad_checksums, "MANY"),
        case("path_with_blank_and_quote", bad_checksums[:16] + b":00000001FF\r\n", "HELLO", None, "my prog's.obj"),
        case("strict_with_a_warning", hello, "hello", None, "in.obj", ("--strict",)),
        case("machine_code", code_bytes(300), "CODE", None, "code.bin", ("--binary",)),
    ]


def table_cases():
    return [case(path.stem, path.read_bytes(), "HELLO") for path in sorted(CASES.glob("*.obj"))]


def run_reading(arguments, folder):
    """A run of the tool that prints no banner (--test, --decode, --listing)
    in folder: its status and its two streams' lines."""
    done = subprocess.run([str(TOOL), *arguments], cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60)
    return run(done.returncode, done.stdout.decode("utf-8").splitlines(), done.stderr.decode("utf-8").splitlines(),
               None)


def written_by_the_tool(folder, options, name):
    """The program file that the built tool writes of the example."""
    folder.mkdir(parents=True, exist_ok=True)
    made = subprocess.run([str(TOOL), "-q", *options, str(ROOT / "examples" / "hello.obj"), "made.8xp", name],
                          cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if made.returncode != 0:
        raise AssertionError(f"the tool wrote no program file: {made.stderr!r}")
    return (folder / "made.8xp").read_bytes()


def with_checksum(file):
    """The file with the checksum its data section sums to."""
    total = sum(file[DATA_SECTION_OFFSET:-2]) & 0xFFFF
    return file[:-2] + bytes([total & 0xFF, total >> 8])


def program_file_cases(folder):
    """Program files as the page is given them: label, the file's name, its
    bytes. Written by the tool itself, and damaged or changed here."""
    sound = written_by_the_tool(folder / "sound", (), "HELLO")
    compiled = written_by_the_tool(folder / "compiled", ("--compiled",), "HELLO")
    bad_checksum = sound[:-1] + bytes([sound[-1] ^ 0x01])
    # A body of tokens that no assembly program starts with: Disp "...
    basic = with_checksum(sound[:BODY_OFFSET] + b"\xde\x2a" + sound[BODY_OFFSET + 2 :])
    return [
        ("sound_uncompiled", "hello.8xp", sound),
        ("sound_compiled", "HELLO.8xp", compiled),
        ("flags", "kept.8xp", written_by_the_tool(folder / "flags", ("--archive", "--unprotected",
                                                                     "--comment=Kept safe"), "KEPT")),
        # A name that the menus do not list: a finding, and the code decoded.
        ("lower_case_name", "lower.8xp", written_by_the_tool(folder / "lower", (), "hello")),
        ("bad_checksum", "bad sum.8xp", bad_checksum),
        ("cut_short", "cut.8xp", sound[:-9]),
        ("ti_basic", "basic.8xp", basic),
        ("another_model", "old.83p", b"**TI83**" + sound[8:]),
    ]


@dataclasses.dataclass
class run:
    status: int
    standard_output: list
    standard_error: list
    file: bytes  # None: no file written


def run_tool(c, folder):
    """The command line's run of the case, in a folder of its own."""
    folder.mkdir(parents=True)
    input_path = ""
    if c.content is not None:
        (folder / c.input_name).write_bytes(c.content)
        input_path = c.input_name
    done = subprocess.run(
        [str(TOOL), *c.options, input_path, c.output_name, c.name],
        cwd=folder,
        stdin=subprocess.DEVNULL,
        capture_output=True,
        timeout=60,
    )
    written = folder / c.output_name
    standard_output = done.stdout.decode("utf-8").splitlines()
    # The banner greets a user at the console before the run; the page has a
    # heading of its own instead.
    if standard_output[:1] != [BANNER]:
        raise AssertionError(f"the tool's standard output does not start with its banner: {standard_output}")
    return run(
        done.returncode,
        standard_output[1:],
        done.stderr.decode("utf-8").splitlines(),
        written.read_bytes() if c.output_name and written.is_file() else None,
    )


def run_tool_refused(c, folder, option):
    """The command line's run of the case with an option it refuses: no
    banner, only the reason and where to look."""
    folder.mkdir(parents=True)
    (folder / c.input_name).write_bytes(c.content)
    return run_reading([option, c.input_name, c.output_name, c.name], folder)


class page_server:
    """The built page on 127.0.0.1 only, on a port that was free."""

    def __init__(self, folder, log):
        class handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *arguments, **keywords):
                super().__init__(*arguments, directory=str(folder), **keywords)

            def log_message(self, form, *values):
                log.write((form % values) + "\n")
                log.flush()

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def start_browser(profile, downloads, log_path):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in (
        "--headless=new",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-dev-shm-usage",
        f"--user-data-dir={profile}",
        "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
        "--window-size=1000,1200",
    ):
        options.add_argument(argument)
    # Chromium's sandbox refuses to start for root.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option(
        "prefs",
        {"download.default_directory": str(downloads), "download.prompt_for_download": False},
    )
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver", log_path=str(log_path)), options=options)


class browser_page_test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        cls.downloads = WORK / "downloads"
        cls.downloads.mkdir()
        cls.server_log = open(WORK / "server.log", "w")
        cls.server = page_server(PAGE, cls.server_log)
        cls.profile = tempfile.mkdtemp(prefix="vez3k-chromium-")
        cls.browser = start_browser(cls.profile, cls.downloads, WORK / "chromedriver.log")
        cls.browser.get(cls.server.origin + "/index.html")
        cls.wait_until_ready()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()
        cls.server_log.close()
        shutil.rmtree(cls.profile, ignore_errors=True)

    # What the user sees and does.

    @classmethod
    def wait_until_ready(cls):
        WebDriverWait(cls.browser, WAIT_SECONDS).until(
            lambda b: b.execute_script("return document.body.dataset.readyMs")
        )
        return float(cls.browser.execute_script("return document.body.dataset.readyMs"))

    def element(self, id):
        return self.browser.find_element(By.ID, id)

    def retype(self, id, text):
        """Selects what the field holds and types over it, as a user does."""
        field = self.element(id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.DELETE)
        if text:
            field.send_keys(text)

    def click(self, id):
        """Clicks the control once it is scrolled to the middle of the
        window, as a user scrolls to one that Convert's bar covers."""
        control = self.element(id)
        self.browser.execute_script("arguments[0].scrollIntoView({ block: 'center' })", control)
        control.click()

    def choose_file(self, path):
        chooser = self.element("input-file")
        if path is None:
            self.browser.execute_script("arguments[0].value = ''", chooser)
        else:
            chooser.send_keys(str(path))

    def drop_file(self, path):
        """Drops the file onto the page, as a file manager hands it over."""
        self.browser.execute_script(
            """const [text, name] = arguments;
            const data = new DataTransfer();
            data.items.add(new File([Uint8Array.from(atob(text), (c) => c.charCodeAt(0))], name));
            for (const type of ["dragover", "drop"]) {
                document.querySelector("h1").dispatchEvent(
                    new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
            }""",
            base64.b64encode(path.read_bytes()).decode("ascii"),
            path.name,
        )

    def fill_in(self, c, input_path, drop=False):
        # Emptied, the program name follows the file again, and the output's
        # name the program name.
        self.retype("output-name", "")
        self.retype("program-name", "")
        if drop:
            self.drop_file(input_path)
        else:
            self.choose_file(input_path)
        if c.typed:
            self.retype("program-name", c.name)
        self.assertEqual(self.element("program-name").get_attribute("value"), c.name)
        if c.output is not None:
            self.retype("output-name", c.output)
        self.assertEqual(self.element("output-name").get_attribute("value"), c.output_name)
        self.click("machine-code" if "--binary" in c.options else "object-text")
        for box in ("strict", "compiled", "archive", "unprotected"):
            if self.element(box).is_selected() != (f"--{box}" in c.options):
                self.click(box)
        comments = [option[len(COMMENT_OPTION):] for option in c.options if option.startswith(COMMENT_OPTION)]
        self.retype("comment", comments[0] if comments else "")

    def runs_shown(self):
        return int(self.browser.execute_script("return document.getElementById('result').dataset.run || '0'"))

    def press_convert(self, press):
        before = self.runs_shown()
        press()
        WebDriverWait(self.browser, WAIT_SECONDS).until(lambda _: self.runs_shown() == before + 1)

    def shown_run(self):
        lines = self.browser.execute_script(
            "return [...document.querySelectorAll('#messages li')]"
            ".map(li => [li.dataset.stream, li.textContent, li.className])"
        )
        for line in self.browser.find_elements(By.CSS_SELECTOR, "#messages li"):
            self.assertTrue(line.is_displayed())
        status = self.browser.execute_script("return Number(document.getElementById('result').dataset.status)")
        # The status stays for those who want it, below the plain words.
        self.assertEqual(self.element("outcome").text, f"Exit status {status}")
        return status, lines

    def summary(self):
        return self.element("summary").text

    def take_download(self, press):
        """Presses the download and waits until the browser has saved it."""
        for old in self.downloads.iterdir():
            old.unlink()
        press()

        # The browser writes to a file of its own naming and renames it once
        # the download is complete.
        def saved():
            files = list(self.downloads.iterdir())
            if len(files) == 1 and not files[0].name.endswith(".crdownload") and not files[0].name.startswith("."):
                return files[0]
            return None

        path = WebDriverWait(self.browser, WAIT_SECONDS).until(lambda _: saved())
        return path.name, path.read_bytes()

    def requests_since(self):
        """The URLs requested since the last call, for documents other than
        the browser's own (the new tab page it starts with)."""
        urls = []
        for entry in self.browser.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] != "Network.requestWillBeSent":
                continue
            if not message["params"].get("documentURL", "").startswith("chrome://"):
                urls.append(message["params"]["request"]["url"])
        return urls

    def console_errors(self):
        return [entry["message"] for entry in self.browser.get_log("browser") if entry["level"] == "SEVERE"]

    # The comparison with the command line.

    def convert_both(self, c, drop=False):
        folder = WORK / "cases" / c.label
        expected = run_tool(c, folder)
        self.fill_in(c, folder / c.input_name if c.content is not None else None, drop)
        self.press_convert(self.element("convert").click)
        status, lines = self.shown_run()
        self.assertEqual(status, expected.status)
        self.assertEqual([text for stream, text, _ in lines if stream == "standard output"], expected.standard_output)
        self.assertEqual([text for stream, text, _ in lines if stream == "standard error"], expected.standard_error)
        # Standard output first, as the command line prints it; a run that
        # --strict failed says so after its warnings.
        strict_failed = expected.status == 7
        self.assertEqual(sorted(lines, key=lambda line: (line[0] == "standard output") == strict_failed), lines)
        # Each shown as what it is: on standard error, the reason for a
        # failure as a failure too.
        for stream, text, kind in lines:
            if stream == "standard output":
                self.assertEqual(kind, "failure")
            elif text.startswith("vez3k: note: "):
                self.assertEqual(kind, "note", text)
            else:
                self.assertEqual(kind, "warning" if ": warning: " in text else "failure", text)
        # The summary first, from what the command line said.
        warnings = len([line for line in expected.standard_error if ": warning: " in line])
        plural = "warning" if warnings == 1 else "warnings"
        if expected.status == 0 and warnings == 0:
            self.assertEqual(self.summary(), f"Written {c.output_name}, {len(expected.file)} bytes: ready to send")
        elif expected.status == 0:
            self.assertEqual(self.summary(), f"Written, with {warnings} {plural}: the program may not work")
        elif expected.status == 7:
            self.assertEqual(self.summary(), f"Not written: --strict treats the {warnings} {plural} as errors")
        else:
            self.assertRegex(self.summary(), r"^Not written: [a-z]")
        self.assertEqual(self.element("summary").get_attribute("class"),
                         "clean" if expected.status == 0 and warnings == 0 else
                         "warned" if expected.status == 0 else "failed")
        # The name as checked while it was typed: the run's own warning.
        check = self.element("name-check").text
        if expected.status == 0 and check:
            self.assertIn(f"vez3k: warning: {check}", expected.standard_error)
        elif expected.status == 0:
            self.assertEqual([line for line in expected.standard_error if "program name" in line], [])
        download = self.element("download")
        how_to_run = self.element("how-to-run")
        if expected.file is None:
            self.assertFalse(download.is_displayed())
            self.assertFalse(how_to_run.is_displayed())
            return expected
        # A file from a run with warnings looks unlike a clean one.
        self.assertEqual("warned" in download.get_attribute("class").split(), warnings > 0)
        self.assertEqual(
            how_to_run.text,
            f"Send {c.output_name} to the calculator with link software, then run it with Asm(prgm{c.name}) from"
            " the catalog on a TI-83 Plus or a monochrome TI-84 Plus; it does not run on the TI-84 Plus CE.",
        )
        name, file = self.take_download(download.click)
        self.assertEqual(file, expected.file)
        self.assertEqual(name, c.output_name)
        if c.stored_name is not None:
            self.assertEqual(file[NAME_OFFSET : NAME_OFFSET + NAME_SIZE], c.stored_name)
        return expected

    def test_1_cases_as_the_command_line(self):
        for c in own_cases() + table_cases():
            with self.subTest(c.label):
                self.convert_both(c)
        self.assertGreater(len(table_cases()), 20)

    def test_2_output_name_needed(self):
        """A download needs a name to be saved under: without one there is
        no run, and the browser's message is on the field to fill in: the
        program name when both are empty, as the output's follows it."""
        hello = (ROOT / "examples" / "hello.obj").read_bytes()
        for c, field in ((case("no_name", hello, "", ""), "program-name"),
                         (case("no_output_name", hello, "HELLO", ""), "output-name")):
            with self.subTest(c.label):
                path = WORK / "cases" / c.label / c.input_name
                path.parent.mkdir(parents=True)
                path.write_bytes(c.content)
                self.fill_in(c, path)
                before = self.runs_shown()
                self.element("convert").click()
                empty = self.element(field)
                self.assertTrue(self.browser.execute_script("return arguments[0].validity.valueMissing", empty))
                self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), field)
                self.assertEqual(self.runs_shown(), before)

    def test_3_dropped_file(self):
        c = case("dropped", (ROOT / "examples" / "hello.obj").read_bytes()[:-2], "HELLO", None, "dropped.obj")
        self.convert_both(c, drop=True)
        self.assertEqual(self.browser.execute_script("return document.getElementById('input-file').files[0].name"),
                         "dropped.obj")
        self.assertTrue(self.browser.current_url.endswith("/index.html"))

    def test_4_warning_names_its_line(self):
        text = b":03000000C9C9C9A2\r\n:0000000000\r\n:03000300C9C9C99F\r\n:01000600C9A3\r\n:00000001FF\r\n"
        c = case("names_its_line", text, "hello")
        expected = self.convert_both(c)
        warning = self.browser.find_element(By.CSS_SELECTOR, "#messages li button")
        self.assertEqual(warning.text, expected.standard_error[-1])
        self.assertTrue(warning.text.startswith("in.obj:4: warning: "), warning.text)
        warning.send_keys(Keys.ENTER)
        excerpt = self.element("excerpt-lines")
        self.assertEqual(self.browser.switch_to.active_element, excerpt)
        self.assertEqual(self.element("excerpt-caption").text, "Line 4 of the object text")
        self.assertEqual(
            excerpt.text.splitlines(),
            ["2  :0000000000", "3  :03000300C9C9C99F", "4  :01000600C9A3", "5  :00000001FF"],
        )
        self.assertEqual(excerpt.find_element(By.TAG_NAME, "mark").text, "4  :01000600C9A3")
        WORK.joinpath("screenshots").mkdir(exist_ok=True)
        self.browser.save_screenshot(str(WORK / "screenshots" / "warnings.png"))

    def test_5_keyboard_alone(self):
        """Every control in order by Tab, and a whole run without a mouse. A
        headless browser shows no file chooser, so the file is given to the
        focused chooser as a user's choice would be."""
        # A wrong checksum, for a warning about a line to reach by Tab.
        hello = case("keyboard", checksum_one_off((ROOT / "examples" / "hello.obj").read_bytes()), "hello")
        expected = run_tool(hello, WORK / "cases" / hello.label)
        self.browser.get(self.server.origin + "/index.html")
        self.wait_until_ready()
        keys = ActionChains(self.browser)

        def tab_to(id):
            keys.send_keys(Keys.TAB).perform()
            self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), id)

        tab_to("input-file")
        self.choose_file(WORK / "cases" / hello.label / hello.input_name)
        tab_to("program-name")
        keys.send_keys(hello.name).perform()
        tab_to("output-name")
        self.assertEqual(self.element("output-name").get_attribute("value"), "hello.8xp")
        tab_to("object-text")
        tab_to("compiled")
        tab_to("strict")
        tab_to("archive")
        tab_to("unprotected")
        tab_to("comment")
        tab_to("convert")
        tab_to("list")
        keys.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "convert")
        self.press_convert(lambda: keys.send_keys(Keys.ENTER).perform())
        self.assertEqual(self.shown_run()[0], 0)
        # The summary has the focus; the download is next, then the lines.
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "summary")
        tab_to("download")
        name, file = self.take_download(lambda: keys.send_keys(Keys.ENTER).perform())
        self.assertEqual((name, file), ("hello.8xp", expected.file))
        keys.send_keys(Keys.TAB).perform()
        warning = self.browser.switch_to.active_element
        self.assertEqual(warning.tag_name, "button")
        self.assertEqual(warning.text, expected.standard_error[-1])

        # What a screen reader reads for each control.
        names = {
            "input-file": "Object file",
            "program-name": "Program name",
            "output-name": "Output file",
            "object-text": "object text, as TASM writes it",
            "machine-code": "raw machine code, as other assemblers write it (--binary)",
            "compiled": "A compiled program: the machine code itself, not its digits (--compiled)",
            "strict": "Treat warnings as errors: no file when there is one (--strict)",
            "archive": "Archive it, where a RAM clear does not reach it (--archive)",
            "unprotected": "Unprotected, so that the program editor opens it (--unprotected)",
            "comment": "File comment",
            "convert": "Convert",
            "list": "Show the listing",
            "download": f"Download hello.8xp ({len(expected.file)} bytes)",
        }
        for id, label in names.items():
            with self.subTest(id):
                self.assertEqual(self.element(id).accessible_name, label)

    def test_6_phone_width(self):
        c = case("phone", object_text(b"\xc9")[:-2], "hello", "hello.bin")
        self.browser.set_window_size(390, 844)
        try:
            self.convert_both(c)
            overflow = self.browser.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth"
            )
            self.assertLessEqual(overflow, 0)
            WORK.joinpath("screenshots").mkdir(exist_ok=True)
            self.browser.save_screenshot(str(WORK / "screenshots" / "phone.png"))
        finally:
            self.browser.set_window_size(1000, 1200)

    def set_viewport(self, width, height):
        """The page's viewport at exactly this size, as the device has it."""
        self.browser.execute_cdp_cmd(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600},
        )

    def in_sight(self, id):
        return self.browser.execute_script(
            "const box = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight"
            " && box.left >= 0 && box.right <= window.innerWidth",
            id,
        )

    def test_6a_result_in_sight(self):
        """After Convert the summary has the focus and, with the download,
        is in sight, on a desktop and on a phone; the screenshots of the
        documentation are taken of these runs, with a warning."""
        hello = (ROOT / "examples" / "hello.obj").read_bytes()
        screenshots = WORK / "screenshots"
        screenshots.mkdir(exist_ok=True)
        try:
            for width, height, shot in ((1280, 720, "web_page.png"), (390, 844, "web_page_phone.png")):
                with self.subTest(f"{width}x{height}"):
                    self.set_viewport(width, height)
                    self.browser.get(self.server.origin + "/index.html")
                    self.wait_until_ready()
                    self.browser.execute_script("window.scrollTo(0, 0)")
                    # The first record's checksum one off: one warning.
                    c = case(f"in_sight_{width}", checksum_one_off(hello), "HELLO")
                    path = WORK / "cases" / c.label / c.input_name
                    path.parent.mkdir(parents=True)
                    path.write_bytes(c.content)
                    self.fill_in(c, path)
                    self.press_convert(self.element("convert").click)
                    self.assertTrue(self.summary().startswith("Written, with 1 warning: "), self.summary())
                    self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "summary")
                    self.assertTrue(self.in_sight("summary"))
                    self.assertTrue(self.in_sight("download"))
                    if width > 600:
                        # The whole page, the form above the result.
                        shot_data = self.browser.execute_cdp_cmd(
                            "Page.captureScreenshot", {"captureBeyondViewport": True, "format": "png"})
                        (screenshots / shot).write_bytes(base64.b64decode(shot_data["data"]))
                    else:
                        self.browser.save_screenshot(str(screenshots / shot))
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def fresh_page(self):
        self.browser.get(self.server.origin + "/index.html")
        self.wait_until_ready()

    def test_6b_no_warning_before_input(self):
        self.fresh_page()
        shown = [e.text for e in self.browser.find_elements(By.CSS_SELECTOR, ".check, #messages li") if e.is_displayed()]
        self.assertEqual(shown, [])
        self.assertEqual(self.element("name-check").text, "")
        self.assertFalse(self.element("result").is_displayed())
        # Once typed, the name is checked as the run would.
        self.retype("program-name", "hello")
        self.assertEqual(f"vez3k: warning: {self.element('name-check').text}",
                         warning_prefix_of(run_tool(case("typed", (ROOT / "examples" / "hello.obj").read_bytes(), "hello"),
                                                   WORK / "cases" / "typed")))

    def test_6c_no_stale_result(self):
        """Each change of what a result was made from takes it away."""
        hello = case("stale", (ROOT / "examples" / "hello.obj").read_bytes(), "HELLO")
        path = WORK / "cases" / "stale-input" / hello.input_name
        other = path.with_name("other.obj")
        path.parent.mkdir(parents=True)
        path.write_bytes(hello.content)
        other.write_bytes(hello.content)
        changes = {
            "the name": lambda: self.element("program-name").send_keys("X"),
            "the output name": lambda: self.element("output-name").send_keys("X"),
            "the file": lambda: self.choose_file(other),
            "the kind of input": lambda: self.element("machine-code").click(),
            "--compiled": lambda: self.element("compiled").click(),
            "--strict": lambda: self.element("strict").click(),
            "--archive": lambda: self.element("archive").click(),
            "--unprotected": lambda: self.element("unprotected").click(),
            "the comment": lambda: self.element("comment").send_keys("X"),
        }
        for change, make in changes.items():
            with self.subTest(change):
                self.fresh_page()
                self.fill_in(hello, path)
                self.press_convert(self.element("convert").click)
                self.assertTrue(self.element("download").is_displayed())
                make()
                self.assertFalse(self.element("result").is_displayed())
                self.assertFalse(self.element("download").is_displayed())
                self.assertIsNone(self.element("download").get_attribute("href"))

    def test_6d_no_file_chosen(self):
        self.fresh_page()
        self.retype("program-name", "HELLO")
        before = self.runs_shown()
        self.element("convert").click()
        self.assertEqual(self.element("input-check").text, "Choose an object file first")
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "input-file")
        self.assertEqual(self.runs_shown(), before)
        self.assertFalse(self.element("result").is_displayed())

    def test_6e_binary_as_object_text_points_at_machine_code(self):
        c = case("binary_hint", b"\x00\x01\xc9" + code_bytes(40), "CODE", None, "code.bin")
        self.fresh_page()
        self.convert_both(c)
        hint = self.element("binary-hint")
        self.assertTrue(hint.is_displayed())
        self.assertIn("choose raw machine code", hint.text)
        self.element("choose-machine-code").click()
        self.assertTrue(self.element("machine-code").is_selected())
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "machine-code")
        self.assertFalse(self.element("result").is_displayed())
        # Object text that merely warns is no binary: no such hint.
        self.convert_both(case("no_binary_hint", b":03000000C9C9C9A3\r\n:00000001FF\r\n", "HELLO"))
        self.assertFalse(self.element("binary-hint").is_displayed())

    def test_6f_line_from_the_core_not_from_the_words(self):
        """A path that looks like a line's place: the warning about line 1
        shows line 1, and the bytes as the core escapes them (a tab: a byte
        that is no text would make the text no object text)."""
        text = b":03000000C9C9C9A3\r\n:00000001FF\r\nX\t[2J\r\n"
        c = case("path_like_a_line", text, "HELLO", None, "a:7: warning: x.obj")
        expected = self.convert_both(c)
        self.assertEqual(expected.standard_error, ["a:7: warning: x.obj:1: warning: record checksum is A3, expected A2"])
        self.browser.find_element(By.CSS_SELECTOR, "#messages li button").click()
        self.assertEqual(self.element("excerpt-caption").text, "Line 1 of the object text")
        self.assertEqual(self.element("excerpt-lines").text.splitlines(),
                         ["1  :03000000C9C9C9A3", "2  :00000001FF", "3  X\\t[2J"])

    def test_6g_compiled_as_the_command_line(self):
        """The page's --compiled file is the command line's."""
        hello = (ROOT / "examples" / "hello.obj").read_bytes()
        for c in (case("compiled", hello, "HELLO", None, "in.obj", ("--compiled",)),
                  case("compiled_machine_code", code_bytes(300), "CODE", None, "code.bin",
                       ("--binary", "--compiled"))):
            with self.subTest(c.label):
                self.convert_both(c)

    def test_6h_name_from_the_file(self):
        """The chosen file names the program, until a name is typed: its name
        before the ending, in capitals, of what the calculator lists, cut to
        8 characters; the output file follows the name as a typed one."""
        hello = (ROOT / "examples" / "hello.obj").read_bytes()
        folder = WORK / "cases" / "named_after_the_file"
        folder.mkdir(parents=True)
        suggested = {
            "hello.obj": "HELLO",
            "my prog-2.hex": "MYPROG2",
            "averylongname.obj": "AVERYLON",
            "archive.tar.obj": "ARCHIVET",
            # A digit first is none the menus list, a theta is.
            "2nd try.obj": "NDTRY",
            "\u03b8eta.obj": "\u03b8ETA",
            "\u00e9cole.obj": "COLE",
            "NOENDING": "NOENDING",
            "1234.obj": "",
        }
        self.fresh_page()
        for file_name, name in suggested.items():
            with self.subTest(file_name):
                path = folder / file_name
                path.write_bytes(hello)
                self.choose_file(path)
                self.assertEqual(self.element("program-name").get_attribute("value"), name)
                self.assertEqual(self.element("output-name").get_attribute("value"), f"{name}.8xp" if name else "")
        # The run with the suggested name is the command line's with it.
        self.convert_both(case("suggested_name", hello, "HELLO", None, "hello.obj", typed=False))
        # A typed name stays whatever file is chosen; emptied, the next file
        # names the program again.
        self.retype("program-name", "MINE")
        self.choose_file(folder / "my prog-2.hex")
        self.assertEqual(self.element("program-name").get_attribute("value"), "MINE")
        self.assertEqual(self.element("output-name").get_attribute("value"), "MINE.8xp")
        self.retype("program-name", "")
        self.choose_file(folder / "averylongname.obj")
        self.assertEqual(self.element("program-name").get_attribute("value"), "AVERYLON")
        self.assertEqual(self.element("output-name").get_attribute("value"), "AVERYLON.8xp")

    def test_6i_form_in_sight(self):
        """Before anything is chosen, the file, the names and Convert are in
        sight without scrolling: on a 1280x720 screen, whole and as a
        browser's window leaves it below its tabs and address bar (about 600
        of its 720 pixels), and on a phone."""
        try:
            for width, height in ((1280, 720), (1280, 600), (390, 844)):
                with self.subTest(f"{width}x{height}"):
                    self.set_viewport(width, height)
                    self.fresh_page()
                    for id in ("input-file", "program-name", "output-name", "convert"):
                        self.assertTrue(self.in_sight(id), id)
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    # Program files, the listing and the variable's flags.

    def shown_listing(self):
        listing = self.element("listing")
        if not listing.is_displayed():
            return []
        return self.browser.execute_script("return document.getElementById('listing-lines').textContent").split("\n")

    def program_file_both(self, label, file_name, content, drop=False):
        """The page's test of a program file against the command line's
        --test, --listing and --decode of it, byte for byte."""
        folder = WORK / "program-files" / label
        folder.mkdir(parents=True)
        (folder / file_name).write_bytes(content)
        tested = run_reading(["--test", file_name], folder)
        listed = run_reading(["--listing", file_name], folder)
        decoded = run_reading(["--decode", file_name, "code.bin"], folder)
        code = folder / "code.bin"
        decoded.file = code.read_bytes() if code.is_file() else None
        self.assertEqual(decoded.file is None, decoded.status != 0)

        self.press_convert(lambda: self.drop_file(folder / file_name) if drop else self.choose_file(folder / file_name))
        status, lines = self.shown_run()
        self.assertEqual(status, tested.status)
        self.assertEqual([text for stream, text, _ in lines if stream == "standard output"], tested.standard_output)
        self.assertEqual([text for stream, text, _ in lines if stream == "standard error"], tested.standard_error)
        for stream, text, kind in lines:
            expected_kind = "summary" if stream == "standard output" else "note" if ": note: " in text else "warning"
            self.assertEqual(kind, expected_kind, text)
        findings = len([line for line in tested.standard_error if ": warning: " in line])
        words = {0: f"{file_name}: a sound program file, ready to send",
                 7: f"{file_name}: {findings} finding{'' if findings == 1 else 's'}: the program may not work",
                 8: f"{file_name}: holds no TI-83 Plus program"}
        self.assertEqual(self.summary(), words[tested.status])
        self.assertEqual(self.element("summary").get_attribute("class"),
                         {0: "clean", 7: "warned", 8: "failed"}[tested.status])
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "summary")
        # The conversion's fields are out of the way, and the page says why.
        self.assertTrue(self.element("program-file-note").is_displayed())
        for id in ("program-name", "output-name", "object-text", "compiled", "convert", "list"):
            self.assertFalse(self.element(id).is_displayed(), id)
        # The listing is --listing's standard output; its lines on standard
        # error are --decode's.
        self.assertEqual(self.shown_listing(), listed.standard_output)
        self.assertEqual(listed.standard_error, decoded.standard_error)
        self.assertEqual(listed.status, decoded.status)
        shown_decode_status = self.browser.execute_script(
            "return Number(document.getElementById('result').dataset.decodeStatus)")
        self.assertEqual(shown_decode_status, decoded.status)
        download = self.element("download")
        refusal = self.element("decode-refusal")
        if decoded.file is None:
            self.assertFalse(download.is_displayed())
            self.assertTrue(refusal.is_displayed())
            self.assertEqual(self.element("decode-reason").text, decoded.standard_error[-1])
            return tested, decoded
        self.assertFalse(refusal.is_displayed())
        self.assertEqual("warned" in download.get_attribute("class").split(), findings > 0)
        name, file = self.take_download(download.click)
        self.assertEqual(name, pathlib.Path(file_name).stem + ".bin")
        self.assertEqual(file, decoded.file)
        return tested, decoded

    def test_6j_program_files_as_the_command_line(self):
        """A program file chosen is tested, listed and decoded as --test,
        --listing and --decode do it; between them the cases meet each of
        the statuses 0, 7 and 8, and --decode both writing and refusing."""
        statuses = set()
        decoded_any = refused_any = False
        self.fresh_page()
        for label, file_name, content in program_file_cases(WORK / "program-files-made"):
            with self.subTest(label):
                tested, decoded = self.program_file_both(label, file_name, content)
                statuses.add(tested.status)
                decoded_any = decoded_any or decoded.file is not None
                refused_any = refused_any or decoded.file is None
        self.assertEqual(statuses, {0, 7, 8})
        self.assertTrue(decoded_any and refused_any)

    def test_6k_program_file_dropped_then_object_text(self):
        """A dropped program file is tested too; the next object file chosen
        brings the conversion back, its result the command line's; on a
        phone's width the program file's result fits."""
        sound = written_by_the_tool(WORK / "program-files-made" / "dropped", (), "HELLO")
        self.fresh_page()
        self.program_file_both("dropped", "dropped.8xp", sound, drop=True)
        WORK.joinpath("screenshots").mkdir(exist_ok=True)
        shot = self.browser.execute_cdp_cmd("Page.captureScreenshot", {"captureBeyondViewport": True, "format": "png"})
        (WORK / "screenshots" / "program_file.png").write_bytes(base64.b64decode(shot["data"]))
        # The object file chosen first, as a user does: the fields are back.
        c = case("after_a_program_file", (ROOT / "examples" / "hello.obj").read_bytes(), "HELLO")
        first = WORK / "program-files" / "dropped" / "first.obj"
        first.write_bytes(c.content)
        self.choose_file(first)
        WebDriverWait(self.browser, WAIT_SECONDS).until(lambda _: self.element("program-name").is_displayed())
        self.assertFalse(self.element("program-file-note").is_displayed())
        self.assertFalse(self.element("result").is_displayed())
        self.convert_both(c)
        try:
            self.set_viewport(390, 844)
            self.fresh_page()
            self.program_file_both("on_a_phone", "phone.8xp", sound)
            overflow = self.browser.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
            self.assertLessEqual(overflow, 0)
            self.browser.save_screenshot(str(WORK / "screenshots" / "program_file_phone.png"))
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_6l_listing_as_the_command_line(self):
        """Show the listing lists object text and machine code as --listing
        [--binary] [--strict] does: the listing, then the run's lines, and its
        status; no name is needed and no file offered."""
        hello = (ROOT / "examples" / "hello.obj").read_bytes()
        cases = [
            case("listing", hello, ""),
            case("listing_with_a_warning", checksum_one_off(hello), ""),
            case("listing_strict", checksum_one_off(hello), "", options=("--strict",)),
            case("listing_machine_code", code_bytes(300), "", None, "code.bin", ("--binary",)),
            case("listing_nothing", b"", ""),
        ]
        self.fresh_page()
        statuses = set()
        for c in cases:
            with self.subTest(c.label):
                folder = WORK / "listings" / c.label
                folder.mkdir(parents=True)
                (folder / c.input_name).write_bytes(c.content)
                expected = run_reading(["--listing", *c.options, c.input_name], folder)
                statuses.add(expected.status)
                self.fill_in(c, folder / c.input_name)
                self.press_convert(self.element("list").click)
                status, lines = self.shown_run()
                self.assertEqual(status, expected.status)
                listing = self.shown_listing()
                self.assertEqual(listing + [text for stream, text, _ in lines if stream == "standard output"],
                                 expected.standard_output)
                self.assertEqual([text for stream, text, _ in lines if stream == "standard error"],
                                 expected.standard_error)
                self.assertEqual(listing[:1], ["AsmPrgm"] if expected.status == 0 else [])
                self.assertRegex(self.summary(), "^Listed" if expected.status == 0 else "^Not listed: ")
                self.assertFalse(self.element("download").is_displayed())
                self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "summary")
                if c.label == "listing":
                    WORK.joinpath("screenshots").mkdir(exist_ok=True)
                    self.browser.save_screenshot(str(WORK / "screenshots" / "listing.png"))
        self.assertEqual(statuses, {0, 7, 8})

    def test_6m_flags_as_the_command_line(self):
        """Each flag and a comment, alone and together: the downloaded file
        is the command line's, and unlike the file without them."""
        hello = (ROOT / "examples" / "hello.obj").read_bytes()
        plain = self.convert_both(case("without_flags", hello, "HELLO")).file
        for options in (("--archive",), ("--unprotected",), ("--comment=Made in the browser: ~!",),
                        ("--comment=" + "x" * 42,),
                        ("--archive", "--unprotected", "--comment=All three", "--compiled")):
            with self.subTest(" ".join(options)):
                label = "flags_" + "_".join(option.strip("-").split("=")[0] for option in options)
                expected = self.convert_both(case(label + str(len(options[0])), hello, "HELLO", options=options))
                self.assertEqual(expected.status, 0)
                self.assertNotEqual(expected.file, plain)

    def test_6n_comment_refused(self):
        """A comment that --comment= refuses: the command line's reason at the
        field, and no run; emptied, the usual comment again."""
        hello = (ROOT / "examples" / "hello.obj").read_bytes()
        self.fresh_page()
        for label, comment in (("too_long", "y" * 43), ("beyond_ascii", "Déjà vu")):
            with self.subTest(label):
                c = case(f"comment_{label}", hello, "HELLO")
                expected = run_tool_refused(c, WORK / "cases" / c.label, COMMENT_OPTION + comment)
                self.assertEqual(expected.status, 1)
                path = WORK / "cases" / c.label / c.input_name
                self.fill_in(c, path)
                self.retype("comment", comment)
                check = self.element("comment-check")
                self.assertTrue(check.is_displayed())
                self.assertEqual(f"vez3k: --comment: {check.text}", expected.standard_error[0])
                before = self.runs_shown()
                self.element("convert").click()
                self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "comment")
                self.assertTrue(self.browser.execute_script("return arguments[0].validity.customError",
                                                            self.element("comment")))
                self.assertEqual(self.runs_shown(), before)
                self.assertFalse(self.element("result").is_displayed())
        self.retype("comment", "")
        self.assertEqual(self.element("comment-check").text, "")
        self.convert_both(case("comment_emptied", hello, "HELLO"))

    def test_7_timing(self):
        ready = []
        for _ in range(5):
            self.browser.get(self.server.origin + "/index.html")
            ready.append(self.wait_until_ready())
        print(f"\npage load to ready: median {statistics.median(ready):.1f} ms"
              f" (of {len(ready)} loads: {min(ready):.1f} to {max(ready):.1f} ms)", file=sys.stderr)
        largest = ("largest_that_fits", "longer_than_an_object_text_can_be")
        for c in [c for c in own_cases() if c.label in largest]:
            times = []
            for attempt in range(5):
                folder = WORK / "timing" / f"{c.label}-{attempt}"
                folder.mkdir(parents=True)
                (folder / c.input_name).write_bytes(c.content)
                self.fill_in(c, folder / c.input_name)
                self.press_convert(self.element("convert").click)
                times.append(float(self.browser.execute_script("return document.getElementById('result').dataset.convertMs")))
            print(f"one conversion of {c.label} ({len(c.content)} bytes): median {statistics.median(times):.2f} ms"
                  f" ({min(times):.2f} to {max(times):.2f} ms)", file=sys.stderr)

    def test_9_single_file_from_disk(self):
        self.requests_since()
        url = (PAGE / "vez3k.html").resolve().as_uri()
        self.browser.get(url)
        ready = self.wait_until_ready()
        print(f"\nvez3k.html from disk, load to ready: {ready:.1f} ms", file=sys.stderr)
        self.convert_both(case("from_disk", (ROOT / "examples" / "hello.obj").read_bytes(), "HELLO"))
        self.assertEqual([url for url in self.requests_since() if not url.startswith("blob:")], [url])
        self.assertEqual(self.console_errors(), [])

    def test_9_index_from_disk_names_the_single_file(self):
        self.browser.get((PAGE / "index.html").resolve().as_uri())
        WebDriverWait(self.browser, WAIT_SECONDS).until(lambda _: "vez3k.html" in self.element("loading").text)
        self.assertEqual(
            self.element("loading").text,
            "The converter could not be loaded: a page opened from disk cannot load vez3k.wasm."
            " Open vez3k.html instead, which works from disk.",
        )
        self.assertFalse(self.element("convert").is_enabled())
        # The console's own complaint about the refused fetch is the browser's.
        self.console_errors()

    def test_8_no_request_beyond_the_page(self):
        """Every request since the browser started, the runs above included."""
        requests = self.requests_since()
        self.assertEqual(self.console_errors(), [])
        own = {self.server.origin + "/" + name for name in
               ("index.html", "vez3k.css", "vez3k_loader.js", "vez3k_page.js", "vez3k.wasm")}
        self.maxDiff = None
        self.assertEqual([url for url in requests if url not in own and not url.startswith("blob:")], [])
        self.assertEqual(set(url for url in requests if not url.startswith("blob:")), own)


if __name__ == "__main__":
    unittest.main(verbosity=2)
