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

        // The most of an input that a run reads: the page need not read more.
        input_most: core.vez3k_input_most(),

        // A run of vez3k [--strict] [--binary] [--compiled] INPUT_PATH
        // OUTPUT_PATH NAME on input_bytes (null when there is no input to
        // read), the options as options.strict, options.binary and
        // options.compiled say: the exit status, the lines in the order
        // printed (each with its stream, its kind: failure, warning or note,
        // and the line of the object text it is about), and the program file
        // when the status is 0.
        convert(input_bytes, input_path, output_path, name, options = {}) {
            write_text(memory, core.vez3k_name_text(), capacity, name);
            write_text(memory, core.vez3k_input_path(), capacity, input_path);
            write_text(memory, core.vez3k_output_path(), capacity, output_path);
            output_parts = [];
            const status = ask_about(input_bytes || new Uint8Array(0), () =>
                core.vez3k_convert(
                    input_bytes ? 1 : 0,
                    options.strict ? 1 : 0,
                    options.binary ? 1 : 0,
                    options.compiled ? 1 : 0,
                ),
            );
            const file = status === 0 ? new Blob(output_parts, { type: "application/octet-stream" }) : null;
            output_parts = [];
            // Whether the input is no text at all, as object text never is.
            const input_not_text = core.vez3k_input_is_not_text() === 1;
            return { status, lines: lines(), file, input_not_text };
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
