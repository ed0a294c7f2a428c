// Loads the converter's WebAssembly module and wraps its calls, so that the
// page deals in bytes and text only. The module is the command-line tool's
// core, compiled unchanged: a run here gives the same program file and the
// same lines as the command line given the same input, name and paths.
"use strict";

// What a call into the C library's system layer answers: the core opens no
// file and reads no clock, yet the C library's formatting links those calls in.
const wasi_not_supported = 52;

// Writes text as UTF-8 with a terminating zero into the module's buffer; text
// longer than the buffer is cut at a character.
function write_text(memory, address, capacity, text) {
    const target = new Uint8Array(memory.buffer, address, capacity);
    const { written } = new TextEncoder().encodeInto(text, target.subarray(0, capacity - 1));
    target[written] = 0;
}

function take_text(memory, address) {
    const bytes = new Uint8Array(memory.buffer, address);
    return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
}

async function load_vez3k(module_bytes) {
    const module = await WebAssembly.compile(module_bytes);
    let input = new Uint8Array(0);
    let input_taken = 0;
    let output_parts = [];
    let memory = null;

    const imports = {
        vez3k: {
            read_input(address, capacity) {
                const count = Math.min(capacity, input.length - input_taken);
                new Uint8Array(memory.buffer, address, count).set(input.subarray(input_taken, input_taken + count));
                input_taken += count;
                return count;
            },
            write_output(address, count) {
                output_parts.push(new Uint8Array(memory.buffer, address, count).slice());
            },
        },
    };
    for (const wanted of WebAssembly.Module.imports(module)) {
        if (wanted.module === "wasi_snapshot_preview1") {
            imports[wanted.module] = imports[wanted.module] || {};
            imports[wanted.module][wanted.name] = () => wasi_not_supported;
        }
    }
    const instance = await WebAssembly.instantiate(module, imports);
    const core = instance.exports;
    memory = core.memory;
    core._initialize();
    const capacity = core.vez3k_text_capacity();

    function lines() {
        const shown = [];
        const count = core.vez3k_line_count();
        for (let line = 0; line < count; ++line) {
            shown.push({
                stream: core.vez3k_line_stream(line) === 1 ? "standard error" : "standard output",
                kind: take_text(memory, core.vez3k_line_kind(line)),
                text: take_text(memory, core.vez3k_line_text(line)),
                // The line of the object text it is about, from 1; 0 for none.
                object_text_line: core.vez3k_line_object_text_line(line),
            });
        }
        return shown;
    }

    // The last listing's lines, AsmPrgm first; empty when nothing was listed.
    function listing() {
        const shown = [];
        const count = core.vez3k_listing_line_count();
        for (let line = 0; line < count; ++line) {
            shown.push(take_text(memory, core.vez3k_listing_line(line)));
        }
        return shown;
    }

    // Hands the input over again from its start, for a question about it.
    function ask_about(input_bytes, question) {
        input = input_bytes;
        input_taken = 0;
        const answer = question();
        input = new Uint8Array(0);
        return answer;
    }

    return {
        // What the calculator would make of the name, in the words of the
        // run's warning; empty when it takes the name.
        check_name(name) {
            write_text(memory, core.vez3k_name_text(), capacity, name);
            const problem = core.vez3k_check_name();
            return problem === 0 ? "" : take_text(memory, problem);
        },

        // Why --comment= would refuse the text, in the command line's words
        // after "vez3k: --comment: "; empty when the file's comment holds it.
        check_comment(text) {
            write_text(memory, core.vez3k_comment_text(), capacity, text);
            const problem = core.vez3k_check_comment();
            return problem === 0 ? "" : take_text(memory, problem);
        },

        // The most of an input that a run reads: the page need not read more.
        input_most: core.vez3k_input_most(),

        // A run of vez3k [--strict] [--binary] [--compiled] [--archive]
        // [--unprotected] [--comment=COMMENT] INPUT_PATH OUTPUT_PATH NAME on
        // input_bytes (null when there is no input to read), the options as
        // options.strict, options.binary, options.compiled, options.archive,
        // options.unprotected and options.comment (a string, checked with
        // check_comment; none without it) say: the exit status, the lines in
        // the order printed (each with its stream, its kind: failure,
        // warning or note, and the line of the object text it is about), and
        // the program file when the status is 0.
        convert(input_bytes, input_path, output_path, name, options = {}) {
            write_text(memory, core.vez3k_name_text(), capacity, name);
            write_text(memory, core.vez3k_input_path(), capacity, input_path);
            write_text(memory, core.vez3k_output_path(), capacity, output_path);
            const commented = typeof options.comment === "string";
            write_text(memory, core.vez3k_comment_text(), capacity, commented ? options.comment : "");
            output_parts = [];
            const status = ask_about(input_bytes || new Uint8Array(0), () =>
                core.vez3k_convert(
                    input_bytes ? 1 : 0,
                    options.strict ? 1 : 0,
                    options.binary ? 1 : 0,
                    options.compiled ? 1 : 0,
                    options.archive ? 1 : 0,
                    options.unprotected ? 1 : 0,
                    commented ? 1 : 0,
                ),
            );
            const file = status === 0 ? new Blob(output_parts, { type: "application/octet-stream" }) : null;
            output_parts = [];
            // Whether the input is no text at all, as object text never is.
            const input_not_text = core.vez3k_input_is_not_text() === 1;
            return { status, lines: lines(), file, input_not_text };
        },

        // A run of vez3k --listing [--strict] [--binary] INPUT_PATH on
        // input_bytes (null when there is no input to read): the exit status,
        // the lines as convert gives them, and the listing's lines, AsmPrgm
        // first (none when the program was not read).
        list(input_bytes, input_path, options = {}) {
            write_text(memory, core.vez3k_input_path(), capacity, input_path);
            const status = ask_about(input_bytes || new Uint8Array(0), () =>
                core.vez3k_list(input_bytes ? 1 : 0, options.strict ? 1 : 0, options.binary ? 1 : 0),
            );
            const input_not_text = core.vez3k_input_is_not_text() === 1;
            return { status, lines: lines(), listing: listing(), input_not_text };
        },

        // Whether the bytes open as a calculator's file: a program file to
        // test, not an input to convert.
        is_program_file(input_bytes) {
            return ask_about(input_bytes, () => core.vez3k_is_program_file() === 1);
        },

        // What vez3k --test, --decode and --listing make of the program file
        // input_bytes named input_path: the test's status and lines (each
        // with its stream and its kind: summary, warning or note); --decode's
        // status, its lines on standard error, and the machine code when its
        // status is 0; and the listing's lines, AsmPrgm first (none when
        // nothing was decoded).
        read_program_file(input_bytes, input_path) {
            write_text(memory, core.vez3k_input_path(), capacity, input_path);
            output_parts = [];
            const test_status = ask_about(input_bytes, () => core.vez3k_read_program_file());
            const decode_status = core.vez3k_decode_status();
            const code = decode_status === 0 ? new Blob(output_parts, { type: "application/octet-stream" }) : null;
            output_parts = [];
            const test_lines = [];
            for (let line = 0; line < core.vez3k_file_line_count(); ++line) {
                test_lines.push({
                    stream: core.vez3k_file_line_stream(line) === 1 ? "standard error" : "standard output",
                    kind: take_text(memory, core.vez3k_file_line_kind(line)),
                    text: take_text(memory, core.vez3k_file_line_text(line)),
                });
            }
            const decode_lines = [];
            for (let line = 0; line < core.vez3k_decoding_line_count(); ++line) {
                decode_lines.push(take_text(memory, core.vez3k_decoding_line_text(line)));
            }
            return {
                test: { status: test_status, lines: test_lines },
                decode: { status: decode_status, lines: decode_lines, code },
                listing: listing(),
            };
        },

        // Lines first, first + 1, ... of input_bytes, as many as there are
        // of count, each as { number, start, length } (the length without
        // its line end), numbered as the warnings number them.
        find_lines(input_bytes, first, count) {
            return ask_about(input_bytes, () => {
                const found = [];
                const total = core.vez3k_find_lines(first, count);
                for (let line = 0; line < total; ++line) {
                    found.push({
                        number: first + line,
                        start: core.vez3k_found_line_start(line),
                        length: core.vez3k_found_line_length(line),
                    });
                }
                return found;
            });
        },

        // The bytes as the warnings show them; of a longer line, the start
        // that fits, and whether it was cut.
        escape(bytes) {
            const count = Math.min(bytes.length, core.vez3k_escape_capacity());
            new Uint8Array(memory.buffer, core.vez3k_escape_input(), count).set(bytes.subarray(0, count));
            return { text: take_text(memory, core.vez3k_escape(count)), cut: count < bytes.length };
        },
    };
}
