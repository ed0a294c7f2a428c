/*
 * Loads machine code into a 64 KB memory image and steps a z80ex CPU through it until the program
 * returns to the address left on its stack. Before each step the program counter is checked: at
 * the rst 28h entry the requested routine is carried out in C++ on a text screen, and elsewhere
 * z80ex executes one instruction, reaching memory and ports through static callbacks. The
 * callbacks and the routines record what they meet in one shared result, and a fault noted there
 * also ends the run.
 */
#include "calculator_stand_in.h"

#include <z80ex/z80ex.h>

#include <array>
#include <cstdio>

namespace {

constexpr unsigned load_address = 0x9D95;
// Where rst 28h goes: the calculator's routine that calls the system
// routine whose address follows the instruction.
constexpr unsigned system_call_address = 0x0028;
// The address the operating system's call of the program returns to: the
// stand-in stops there.
constexpr unsigned returned_to_the_system = 0x0000;
constexpr unsigned stack_top = 0xFFDE;
// The RAM starts at 8000h: below it lies the flash, which a program cannot
// write.
constexpr unsigned ram_start = 0x8000;
// Far more steps than the largest test program takes.
constexpr long step_most = 50'000'000;

constexpr int rows = 8;
constexpr int columns = 16;

// The addresses system_calls.inc gives the routines.
constexpr unsigned disp_hl = 0x4507;
constexpr unsigned put_s = 0x450A;
constexpr unsigned new_line = 0x452E;
constexpr unsigned clr_lcd_full = 0x4540;
constexpr unsigned home_up = 0x4558;

// One program run on one machine. z80ex keeps the this pointer given to it as callback data, and
// the destructor frees the CPU, so a copy would share both; copying is therefore deleted.
class calculator {
public:
    explicit calculator(const std::string& machine_code)
    {
        // Code that would reach past FFFFh is cut off: from 9D95h there is room for 25,195 bytes.
        for (std::size_t i = 0; i < machine_code.size() && load_address + i < memory_.size(); ++i) {
            memory_[load_address + i] = static_cast<unsigned char>(machine_code[i]);
        }
        // Gives each row its 16 blanks; put_character indexes into the rows and needs them at full
        // length.
        clear_screen();
        cpu_ = z80ex_create(read_memory, this, write_memory, this, read_port, this, write_port, this,
                            interrupt_vector, this);
    }
    ~calculator() { z80ex_destroy(cpu_); }
    calculator(const calculator&) = delete;
    calculator& operator=(const calculator&) = delete;

    // Meant to be called once per object: the screen rows are appended to the result, and memory
    // and cursor are not reset.
    program_run run()
    {
        // The system calls the program: its return address on the stack.
        unsigned sp = stack_top;
        // The Z80 stack grows downwards with the high byte at the higher address, so the high byte
        // goes to FFDDh, the low one to FFDCh, and SP starts at FFDCh.
        memory_[--sp] = static_cast<unsigned char>(returned_to_the_system >> 8);
        memory_[--sp] = static_cast<unsigned char>(returned_to_the_system & 0xFF);
        z80ex_set_reg(cpu_, regSP, static_cast<Z80EX_WORD>(sp));
        z80ex_set_reg(cpu_, regPC, load_address);
        long steps = 0;
        for (;;) {
            const unsigned pc = z80ex_get_reg(cpu_, regPC);
            if (pc == returned_to_the_system) {
                break;
            }
            // Caught before z80ex fetches from 0028h, where the memory image holds zeros and no
            // routine.
            if (pc == system_call_address) {
                answer_system_call();
            } else {
                z80ex_step(cpu_);
            }
            // An answered system call counts as a step too, so a program that loops over calls
            // still reaches the limit.
            if (++steps > step_most || !result_.faults.empty()) {
                if (result_.faults.empty()) {
                    result_.faults.push_back("the program did not return in " + std::to_string(step_most) +
                                             " steps");
                }
                break;
            }
        }
        for (const std::string& row : screen_) {
            const std::size_t end = row.find_last_not_of(' ');
            result_.screen.push_back(end == std::string::npos ? "" : row.substr(0, end + 1));
        }
        return result_;
    }

private:
    // The 16-bit address cannot leave the 64 KB array, so no range check is needed.
    static Z80EX_BYTE read_memory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* self)
    {
        return static_cast<calculator*>(self)->memory_[address];
    }

    static void write_memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* self)
    {
        auto& machine = *static_cast<calculator*>(self);
        if (address < ram_start) {
            // The write is dropped and only noted; run sees the fault once the current instruction
            // is done.
            machine.result_.faults.push_back("a write to the flash at " + hex(address));
            return;
        }
        machine.memory_[address] = value;
    }

    static Z80EX_BYTE read_port(Z80EX_CONTEXT*, Z80EX_WORD port, void* self)
    {
        // The upper half of a Z80 port address carries a register's value, so only the low byte
        // names the port.
        static_cast<calculator*>(self)->result_.faults.push_back("a read of port " + hex(port & 0xFFu));
        return 0xFF;
    }

    static void write_port(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE, void* self)
    {
        static_cast<calculator*>(self)->result_.faults.push_back("a write to port " + hex(port & 0xFFu));
    }

    // z80ex asks for this byte when it accepts a maskable interrupt, and run raises none.
    static Z80EX_BYTE interrupt_vector(Z80EX_CONTEXT*, void*) { return 0xFF; }

    static std::string hex(unsigned value)
    {
        char text[8];
        std::snprintf(text, sizeof text, "%04Xh", value);
        return text;
    }

    unsigned word_at(unsigned address) const
    {
        // Low byte first: 0A 45 in memory gives 450Ah. Both addresses wrap at FFFFh.
        return unsigned{memory_[address & 0xFFFFu]} | unsigned{memory_[(address + 1) & 0xFFFFu]} << 8;
    }

    // rst 28h has pushed the address of the routine's address: the routine
    // is answered, and the program goes on after that address.
    void answer_system_call()
    {
        const unsigned sp = z80ex_get_reg(cpu_, regSP);
        // With rst 28h at 9D95h, the pushed word is 9D96h: the routine's address is read there,
        // and the program goes on at 9D98h.
        const unsigned after_rst = word_at(sp);
        const unsigned routine = word_at(after_rst);
        z80ex_set_reg(cpu_, regSP, static_cast<Z80EX_WORD>(sp + 2));
        z80ex_set_reg(cpu_, regPC, static_cast<Z80EX_WORD>(after_rst + 2));
        switch (routine) {
        case put_s: {
            result_.calls.push_back("_PutS");
            unsigned hl = z80ex_get_reg(cpu_, regHL);
            // The count ends the loop after one pass through memory when there is no zero byte.
            for (int i = 0; i < 0x10000 && memory_[hl & 0xFFFFu] != 0; ++i) {
                put_character(static_cast<char>(memory_[hl & 0xFFFFu]));
                ++hl;
            }
            // HL is left just past the terminating zero: for two characters at 9DA0h, the zero is
            // at 9DA2h and HL becomes 9DA3h.
            z80ex_set_reg(cpu_, regHL, static_cast<Z80EX_WORD>(hl + 1));
            break;
        }
        case new_line:
            result_.calls.push_back("_NewLine");
            next_row();
            break;
        case clr_lcd_full:
            result_.calls.push_back("_ClrLCDFull");
            // Blanks the text but leaves the cursor where it is; moving it to the top left is up
            // to _HomeUp, which in turn erases nothing.
            clear_screen();
            break;
        case home_up:
            result_.calls.push_back("_HomeUp");
            row_ = 0;
            column_ = 0;
            break;
        case disp_hl: {
            result_.calls.push_back("_DispHL");
            // HL as an unsigned number, right-aligned in five places.
            char number[8];
            std::snprintf(number, sizeof number, "%5u", z80ex_get_reg(cpu_, regHL));
            for (const char* c = number; *c != '\0'; ++c) {
                put_character(*c);
            }
            break;
        }
        default:
            // The fault makes run stop before the program goes on without the routine's effects.
            result_.faults.push_back("a call of the system routine at " + hex(routine) +
                                     ", which the stand-in does not answer");
            break;
        }
    }

    void clear_screen()
    {
        for (std::string& row : screen_) {
            row.assign(columns, ' ');
        }
    }

    void next_row()
    {
        column_ = 0;
        if (row_ + 1 < rows) {
            ++row_;
            return;
        }
        // On the bottom row the text scrolls up by one, the top row is lost, and the cursor stays
        // on row 7.
        for (int r = 0; r + 1 < rows; ++r) {
            screen_[static_cast<std::size_t>(r)] = screen_[static_cast<std::size_t>(r) + 1];
        }
        screen_[rows - 1].assign(columns, ' ');
    }

    void put_character(char c)
    {
        screen_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = c;
        // The cursor wraps as soon as column 15 is filled, so it always points at a valid cell.
        // Sixteen characters from the start of row 0 followed by _NewLine thus end on row 2, with
        // row 1 empty.
        if (++column_ == columns) {
            next_row();
        }
    }

    std::array<unsigned char, 0x10000> memory_{};
    std::array<std::string, rows> screen_;
    int row_ = 0;
    int column_ = 0;
    program_run result_;
    Z80EX_CONTEXT* cpu_ = nullptr;
};

}  // namespace

program_run run_on_the_calculator(const std::string& machine_code)
{
    calculator machine(machine_code);
    return machine.run();
}
