// The page: takes the object file, the program name and the output's name,
// runs the converter on them and says what came of it: a summary in plain
// words, the program file to download and how to run it, then every line as
// the command line prints it. Show the listing lists the program instead, as
// --listing does. A program file chosen is tested at once, as --test does,
// with its listing and its machine code to download, as --decode writes it.
"use strict";

const page = {};
for (const id of [
    "conversion", "drop-zone", "input-file", "input-check", "program-file-note", "conversion-fields",
    "program-name", "name-check", "output-name", "object-text", "machine-code", "compiled", "strict",
    "archive", "unprotected", "comment", "comment-check", "actions", "convert", "list", "loading",
    "result", "summary", "binary-hint", "choose-machine-code", "download", "decode-refusal", "decode-reason",
    "how-to-run", "run-file", "run-command", "messages", "outcome", "listing", "listing-lines",
    "excerpt", "excerpt-caption", "excerpt-lines",
]) {
    page[id.replace(/-/g, "_")] = document.getElementById(id);
}

let converter = null;
// A name typed follows no file, and an output's name typed no program name,
// until the field is emptied.
let program_named_by_user = false;
let output_named_by_user = false;
// The name's check speaks once the name has been typed, not before.
let name_typed = false;
let download_url = null;
let runs = 0;
// The bytes of the last run's input, for showing the lines its warnings name.
let shown_input = new Uint8Array(0);
// The chosen file is a program file: tested, not converted.
let program_file_chosen = false;
// Each choice of a file, so that a look at an earlier one, still under way,
// changes nothing once another is chosen.
let choices = 0;

// The module comes embedded in the single-file page, and beside the page
// anywhere else.
async function module_bytes() {
    const embedded = document.getElementById("vez3k-module");
    if (embedded) {
        return Uint8Array.from(atob(embedded.textContent.trim()), (character) => character.charCodeAt(0));
    }
    const response = await fetch("vez3k.wasm");
    if (!response.ok) {
        throw new Error(`vez3k.wasm: ${response.status} ${response.statusText}`);
    }
    return response.arrayBuffer();
}

// A result stands for the file, the names and the options it was made from:
// once any of them changes it is gone, download and all.
function clear_result() {
    page.result.hidden = true;
    page.excerpt.hidden = true;
    page.binary_hint.hidden = true;
    page.how_to_run.hidden = true;
    page.decode_refusal.hidden = true;
    show_listing([]);
    offer_download(null, "", false);
}

// The listing's lines as --listing prints them; none hides it.
function show_listing(lines) {
    page.listing.hidden = lines.length === 0;
    page.listing_lines.textContent = lines.join("\n");
}

function follow_name() {
    const name = page.program_name.value;
    page.name_check.textContent = converter && name_typed ? converter.check_name(name) : "";
    if (!output_named_by_user) {
        page.output_name.value = name === "" ? "" : `${name}.8xp`;
    }
    point_at_missing_name();
}

// With neither name the name is what is missing, as the output's follows
// it: the browser's message about an empty field then points at the name.
// An output's name typed alone is a run of its own, as the command line
// takes an empty name argument.
function point_at_missing_name() {
    page.program_name.required = page.output_name.value === "";
}

// The program name that a file's name suggests: the name before its ending,
// in capitals, of the characters that the calculator's menus list where they
// stand (as the core checks a name), as many as the name field takes.
function name_from_file(file_name) {
    const ending = file_name.lastIndexOf(".");
    const before_ending = ending === -1 ? file_name : file_name.slice(0, ending);
    // The capital of the Greek theta is the calculator's theta as well.
    const capitals = before_ending.toUpperCase().replaceAll("\u0398", "\u03b8");
    let name = "";
    for (const character of capitals) {
        if (name.length < page.program_name.maxLength && converter.check_name(name + character) === "") {
            name += character;
        }
    }
    return name;
}

// The chosen file names the program until a name is typed.
function suggest_name() {
    const chosen = page.input_file.files[0];
    if (converter && chosen && !program_named_by_user) {
        page.program_name.value = name_from_file(chosen.name);
        follow_name();
    }
}

// Shows the line that a warning names, with two lines either side, as the
// core finds and escapes them.
function show_line(number) {
    const first = Math.max(1, number - 2);
    const lines = converter.find_lines(shown_input, first, number + 3 - first);
    page.excerpt_lines.replaceChildren();
    const width = String(lines.length > 0 ? lines[lines.length - 1].number : number).length;
    for (const line of lines) {
        const shown = converter.escape(shown_input.subarray(line.start, line.start + line.length));
        const text = `${String(line.number).padStart(width)}  ${shown.text}${shown.cut ? " …" : ""}\n`;
        if (line.number === number) {
            const mark = document.createElement("mark");
            mark.textContent = text;
            page.excerpt_lines.append(mark);
        } else {
            page.excerpt_lines.append(text);
        }
    }
    page.excerpt_caption.textContent = `Line ${number} of the object text`;
    page.excerpt.hidden = false;
    page.excerpt_lines.focus();
}

function show_lines(lines) {
    page.messages.replaceChildren();
    for (const { stream, kind, text, object_text_line } of lines) {
        const item = document.createElement("li");
        item.className = kind;
        item.dataset.stream = stream;
        if (object_text_line > 0) {
            const button = document.createElement("button");
            button.type = "button";
            button.textContent = text;
            button.addEventListener("click", () => show_line(object_text_line));
            item.append(button);
        } else {
            item.textContent = text;
        }
        page.messages.append(item);
    }
}

function offer_download(file, name, warned) {
    if (download_url) {
        URL.revokeObjectURL(download_url);
        download_url = null;
    }
    page.download.hidden = file === null;
    page.download.classList.toggle("warned", warned);
    if (file === null) {
        page.download.removeAttribute("href");
        return;
    }
    download_url = URL.createObjectURL(file);
    page.download.href = download_url;
    page.download.download = name;
    page.download.textContent = `Download ${name} (${file.size} bytes)`;
}

// The comment is checked as the command line checks --comment=, and a
// comment it would refuse keeps Convert from running, with its reason at the
// field; left empty, the file has the usual comment.
function check_comment() {
    const comment = page.comment.value;
    const problem = converter && comment !== "" ? converter.check_comment(comment) : "";
    page.comment_check.textContent = problem;
    page.comment.setCustomValidity(problem);
}

function counted(count, one, more) {
    return `${count} ${count === 1 ? one : more}`;
}

// Why no file was written, by the run's status, in a user's words; the lines
// below it give the details.
const not_written = {
    2: "the object file could not be read",
    3: "the program file could not be made",
    4: "the object file holds more than one program can",
    5: "the object file could not be read",
    6: "the program file could not be made",
    8: "the input holds no program",
};

// A run in one line: what came of it, and whether the program is fit to
// send. clean: the line for a run with nothing to warn about; done and
// not_done: "Written" and "Not written", or "Listed" and "Not listed".
function run_summary(run, warnings, clean, done, not_done) {
    if (run.status === 0 && warnings === 0) {
        return clean;
    }
    if (run.status === 0) {
        return `${done}, with ${counted(warnings, "warning", "warnings")}: the program may not work`;
    }
    if (run.status === 7) {
        return `${not_done}: --strict treats the ${counted(warnings, "warning", "warnings")} as errors`;
    }
    return `${not_done}: ${not_written[run.status] || "see what vez3k says below"}`;
}

// How the summary looks: a failed run, one with warnings, or a clean one.
function outcome_of(run, warnings) {
    return run.status !== 0 ? "failed" : warnings > 0 ? "warned" : "clean";
}

// The chosen file; null, with a word at the field, when there is none.
function chosen_file() {
    const chosen = page.input_file.files[0];
    if (!chosen) {
        page.input_check.textContent = "Choose an object file first";
        page.input_file.focus();
        return null;
    }
    return chosen;
}

// The chosen file read for a run, with the times that the result shows;
// null when no file is chosen.
async function read_for_a_run() {
    const chosen = chosen_file();
    if (!chosen) {
        return null;
    }
    const started = performance.now();
    const input = await read_chosen(chosen, converter.input_most);
    // What the excerpts around the run's lines are taken from.
    shown_input = input || new Uint8Array(0);
    return { chosen, input, started, read: performance.now() };
}

// How many of a run's lines are warnings.
function warnings_in(lines) {
    return lines.filter((line) => line.kind === "warning").length;
}

async function convert(event) {
    event.preventDefault();
    // A program file is tested, never converted.
    if (program_file_chosen) {
        return;
    }
    const taken = await read_for_a_run();
    if (!taken) {
        return;
    }
    const { chosen, input, started, read } = taken;
    const output_name = page.output_name.value;
    const options = {
        strict: page.strict.checked,
        binary: page.machine_code.checked,
        compiled: page.compiled.checked,
        archive: page.archive.checked,
        unprotected: page.unprotected.checked,
    };
    if (page.comment.value !== "") {
        options.comment = page.comment.value;
    }
    const run = converter.convert(input, chosen.name, output_name, page.program_name.value, options);
    const converted = performance.now();

    const warnings = warnings_in(run.lines);
    const outcome = outcome_of(run, warnings);
    page.excerpt.hidden = true;
    const clean = run.file ? `Written ${output_name}, ${run.file.size} bytes: ready to send` : "";
    page.summary.textContent = run_summary(run, warnings, clean, "Written", "Not written");
    page.summary.className = outcome;
    // A binary read as object text holds no program: point at the choice of
    // raw machine code.
    page.binary_hint.hidden = !(run.status === 8 && !options.binary && run.input_not_text);
    offer_download(run.file, output_name, outcome === "warned");
    page.how_to_run.hidden = run.file === null;
    page.run_file.textContent = output_name;
    page.run_command.textContent = `Asm(prgm${page.program_name.value})`;
    page.decode_refusal.hidden = true;
    show_listing([]);
    show_lines(run.lines);
    show_result(run.status, started, read, converted);
}

// The result in sight, with its status and timings for those who want them.
function show_result(status, started, read, done) {
    page.outcome.textContent = `Exit status ${status}`;
    page.result.dataset.run = String(++runs);
    page.result.dataset.status = String(status);
    page.result.dataset.readMs = (read - started).toFixed(3);
    page.result.dataset.convertMs = (done - read).toFixed(3);
    page.result.hidden = false;
    // On a phone the result starts below the form: bring it into sight, and
    // a screen reader to it.
    page.summary.focus({ preventScroll: true });
    page.summary.scrollIntoView({ block: "start" });
}

// The chosen file's bytes, the most that a run reads of them; null when the
// browser could not read them.
async function read_chosen(chosen, most) {
    try {
        return new Uint8Array(await chosen.slice(0, most).arrayBuffer());
    } catch {
        return null;
    }
}

// vez3k --listing [--strict] [--binary] of the chosen file: the listing and
// the run's lines; no name is needed and no file is made.
async function list_program() {
    const taken = await read_for_a_run();
    if (!taken) {
        return;
    }
    const { chosen, input, started, read } = taken;
    const options = { strict: page.strict.checked, binary: page.machine_code.checked };
    const run = converter.list(input, chosen.name, options);
    const listed = performance.now();

    const warnings = warnings_in(run.lines);
    page.excerpt.hidden = true;
    const lines = counted(run.listing.length - 1, "line", "lines");
    page.summary.textContent = run_summary(run, warnings, `Listed: ${lines} to type in after AsmPrgm`, "Listed",
        "Not listed");
    page.summary.className = outcome_of(run, warnings);
    page.binary_hint.hidden = !(run.status === 8 && !options.binary && run.input_not_text);
    offer_download(null, "", false);
    page.how_to_run.hidden = true;
    page.decode_refusal.hidden = true;
    show_lines(run.lines);
    show_listing(run.listing);
    show_result(run.status, started, read, listed);
}

// The program file's name with .bin in place of its ending: where the
// decoded machine code is saved.
function code_file_name(file_name) {
    const ending = file_name.lastIndexOf(".");
    return `${ending > 0 ? file_name.slice(0, ending) : file_name}.bin`;
}

// What --test ends with for a program file, in a user's words.
function test_summary_of(file_name, test, findings) {
    if (test.status === 0) {
        return `${file_name}: a sound program file, ready to send`;
    }
    if (test.status === 7) {
        return `${file_name}: ${counted(findings, "finding", "findings")}: the program may not work`;
    }
    if (test.status === 8) {
        return `${file_name}: holds no TI-83 Plus program`;
    }
    return `${file_name}: could not be read`;
}

// A program file, tested as vez3k --test FILE tests it, decoded as --decode
// decodes it and listed as --listing lists it.
async function test_program_file(chosen, choice) {
    const started = performance.now();
    // The whole file, as the command line reads it: its size is one of the
    // things tested.
    const input = await read_chosen(chosen, chosen.size);
    const read = performance.now();
    if (choice !== choices) {
        return;
    }
    if (input === null) {
        page.input_check.textContent = "The file could not be read";
        return;
    }
    const file = converter.read_program_file(input, chosen.name);
    const tested = performance.now();

    const findings = warnings_in(file.test.lines);
    page.excerpt.hidden = true;
    page.summary.textContent = test_summary_of(chosen.name, file.test, findings);
    page.summary.className = file.test.status === 0 ? "clean" : file.test.status === 7 ? "warned" : "failed";
    page.binary_hint.hidden = true;
    page.how_to_run.hidden = true;
    offer_download(file.decode.code, code_file_name(chosen.name), findings > 0);
    // Why there is no code to take, as --decode says it.
    const refused = file.decode.status !== 0 && file.decode.lines.length > 0;
    page.decode_refusal.hidden = !refused;
    page.decode_reason.textContent = refused ? file.decode.lines[file.decode.lines.length - 1] : "";
    page.result.dataset.decodeStatus = String(file.decode.status);
    show_lines(file.test.lines);
    show_listing(file.listing);
    show_result(file.test.status, started, read, tested);
}

// A program file takes no name, no output and no choice of the conversion's:
// they step out of the way while one is chosen.
function follow_kind_of_file(program_file) {
    program_file_chosen = program_file;
    page.conversion_fields.hidden = program_file;
    page.actions.hidden = program_file;
    page.program_file_note.hidden = !program_file;
}

// A file dropped anywhere on the page is the object file; the browser would
// otherwise leave the page to show it.
function take_dropped_file(event) {
    event.preventDefault();
    page.drop_zone.classList.remove("dragging");
    if (event.dataTransfer.files.length > 0) {
        page.input_file.files = event.dataTransfer.files;
        file_changed();
    }
}

function offer_drop(event) {
    event.preventDefault();
    page.drop_zone.classList.add("dragging");
}

// A file is looked at as soon as it is chosen: a program file is tested
// there and then.
async function file_changed() {
    page.input_check.textContent = "";
    suggest_name();
    clear_result();
    const choice = ++choices;
    const chosen = page.input_file.files[0];
    if (!converter || !chosen) {
        follow_kind_of_file(false);
        return;
    }
    const head = await read_chosen(chosen, 8);
    if (choice !== choices) {
        return;
    }
    follow_kind_of_file(head !== null && converter.is_program_file(head));
    if (program_file_chosen) {
        await test_program_file(chosen, choice);
    }
}

page.input_file.addEventListener("change", file_changed);
// Emptied, the name follows the file again from its next choice.
page.program_name.addEventListener("input", () => {
    name_typed = true;
    program_named_by_user = page.program_name.value !== "";
    follow_name();
    clear_result();
});
// Emptied, the output's name follows the program name again from its next change.
page.output_name.addEventListener("input", () => {
    output_named_by_user = page.output_name.value !== "";
    point_at_missing_name();
    clear_result();
});
for (const option of [page.object_text, page.machine_code, page.compiled, page.strict, page.archive,
    page.unprotected]) {
    option.addEventListener("change", clear_result);
}
page.comment.addEventListener("input", () => {
    check_comment();
    clear_result();
});
page.list.addEventListener("click", list_program);
page.choose_machine_code.addEventListener("click", () => {
    page.machine_code.checked = true;
    clear_result();
    page.machine_code.focus();
});
page.conversion.addEventListener("submit", convert);
document.addEventListener("dragover", offer_drop);
document.addEventListener("dragleave", () => page.drop_zone.classList.remove("dragging"));
document.addEventListener("drop", take_dropped_file);

// A page opened from disk may fetch nothing, not even the module beside it:
// the single file has the module inside.
function load_failure(error) {
    if (location.protocol === "file:") {
        return "The converter could not be loaded: a page opened from disk cannot load vez3k.wasm. "
            + "Open vez3k.html instead, which works from disk.";
    }
    return `The converter could not be loaded: ${error.message}`;
}

module_bytes()
    .then(load_vez3k)
    .then((loaded) => {
        converter = loaded;
        // A file chosen while the converter loaded names the program, or is
        // tested, now.
        follow_name();
        check_comment();
        file_changed();
        page.loading.textContent = "";
        page.loading.hidden = true;
        page.convert.disabled = false;
        page.list.disabled = false;
        document.body.dataset.readyMs = performance.now().toFixed(3);
    })
    .catch((error) => {
        page.loading.textContent = load_failure(error);
    });
