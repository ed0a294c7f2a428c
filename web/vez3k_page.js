// The page: takes the object file, the program name and the output's name,
// runs the converter on them and shows what it says, line by line, as the
// command line prints it, with the program file to download.
"use strict";

const page = {};
for (const id of [
    "conversion", "drop-zone", "input-file", "program-name", "name-check", "output-name", "machine-code", "strict",
    "convert", "loading",
    "result", "outcome", "messages", "download", "excerpt", "excerpt-caption", "excerpt-lines",
]) {
    page[id.replace(/-/g, "_")] = document.getElementById(id);
}

let converter = null;
let output_named_by_user = false;
let download_url = null;
let runs = 0;
// The bytes of the last run's input, for showing the lines its warnings name.
let shown_input = new Uint8Array(0);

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

function follow_name() {
    const name = page.program_name.value;
    page.name_check.textContent = converter ? converter.check_name(name) : "";
    if (!output_named_by_user) {
        page.output_name.value = name === "" ? "" : `${name}.8xp`;
    }
}

// Where each line of the object text starts, its line ends as the check
// counts them: CR LF, a line feed alone or a carriage return alone. A line
// end at the very end starts no line.
function line_starts(bytes) {
    const starts = [0];
    for (let i = 0; i < bytes.length; ++i) {
        if (bytes[i] === 0x0d && bytes[i + 1] === 0x0a) {
            ++i;
        }
        if ((bytes[i] === 0x0a || bytes[i] === 0x0d) && i + 1 < bytes.length) {
            starts.push(i + 1);
        }
    }
    return starts;
}

// A line's bytes as text: printable ASCII as it is, anything else as \xHH.
function shown_bytes(bytes) {
    let text = "";
    for (const byte of bytes) {
        text += byte >= 0x20 && byte <= 0x7e ? String.fromCharCode(byte) : `\\x${byte.toString(16).padStart(2, "0")}`;
    }
    return text;
}

function line_end_length(bytes, end) {
    if (end >= 2 && bytes[end - 2] === 0x0d && bytes[end - 1] === 0x0a) {
        return 2;
    }
    return end >= 1 && (bytes[end - 1] === 0x0a || bytes[end - 1] === 0x0d) ? 1 : 0;
}

// Shows the line that a warning names, with two lines either side.
function show_line(number) {
    const starts = line_starts(shown_input);
    page.excerpt_lines.replaceChildren();
    const first = Math.max(1, number - 2);
    const last = Math.min(starts.length, number + 2);
    const width = String(last).length;
    for (let line = first; line <= last; ++line) {
        const start = starts[line - 1];
        let end = line < starts.length ? starts[line] : shown_input.length;
        end -= line_end_length(shown_input, end);
        const text = `${String(line).padStart(width)}  ${shown_bytes(shown_input.subarray(start, end))}\n`;
        if (line === number) {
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

// A warning about a line of the object text: "PATH:LINE: warning: TEXT".
const line_warning = /^.*?:(\d+): warning: /;

function show_lines(lines) {
    page.messages.replaceChildren();
    for (const { stream, kind, text } of lines) {
        const item = document.createElement("li");
        item.className = kind;
        item.dataset.stream = stream;
        const about_line = stream === "standard error" ? line_warning.exec(text) : null;
        if (about_line) {
            const button = document.createElement("button");
            button.type = "button";
            button.textContent = text;
            button.addEventListener("click", () => show_line(Number(about_line[1])));
            item.append(button);
        } else {
            item.textContent = text;
        }
        page.messages.append(item);
    }
}

function offer_download(file, name) {
    if (download_url) {
        URL.revokeObjectURL(download_url);
        download_url = null;
    }
    page.download.hidden = file === null;
    if (file === null) {
        page.download.removeAttribute("href");
        return;
    }
    download_url = URL.createObjectURL(file);
    page.download.href = download_url;
    page.download.download = name;
    page.download.textContent = `Download ${name} (${file.size} bytes)`;
}

async function convert(event) {
    event.preventDefault();
    const chosen = page.input_file.files[0];
    const started = performance.now();
    let input = null;
    if (chosen) {
        try {
            input = new Uint8Array(await chosen.slice(0, converter.input_most).arrayBuffer());
        } catch {
            input = null;
        }
    }
    const read = performance.now();
    const output_name = page.output_name.value;
    const run = converter.convert(input, chosen ? chosen.name : "", output_name, page.program_name.value, {
        strict: page.strict.checked,
        binary: page.machine_code.checked,
    });
    const converted = performance.now();

    shown_input = input || new Uint8Array(0);
    page.excerpt.hidden = true;
    show_lines(run.lines);
    page.outcome.textContent = `Exit status ${run.status}`;
    offer_download(run.file, output_name);
    page.result.dataset.run = String(++runs);
    page.result.dataset.status = String(run.status);
    page.result.dataset.readMs = (read - started).toFixed(3);
    page.result.dataset.convertMs = (converted - read).toFixed(3);
    page.result.hidden = false;
}

// A file dropped anywhere on the page is the object file; the browser would
// otherwise leave the page to show it.
function take_dropped_file(event) {
    event.preventDefault();
    page.drop_zone.classList.remove("dragging");
    if (event.dataTransfer.files.length > 0) {
        page.input_file.files = event.dataTransfer.files;
    }
}

function offer_drop(event) {
    event.preventDefault();
    page.drop_zone.classList.add("dragging");
}

page.program_name.addEventListener("input", follow_name);
// Emptied, the output's name follows the program name again from its next change.
page.output_name.addEventListener("input", () => {
    output_named_by_user = page.output_name.value !== "";
});
page.conversion.addEventListener("submit", convert);
document.addEventListener("dragover", offer_drop);
document.addEventListener("dragleave", () => page.drop_zone.classList.remove("dragging"));
document.addEventListener("drop", take_dropped_file);

module_bytes()
    .then(load_vez3k)
    .then((loaded) => {
        converter = loaded;
        follow_name();
        page.loading.textContent = "";
        page.loading.hidden = true;
        page.convert.disabled = false;
        document.body.dataset.readyMs = performance.now().toFixed(3);
    })
    .catch((error) => {
        page.loading.textContent = `The converter could not be loaded: ${error.message}`;
    });
