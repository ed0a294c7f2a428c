/*
 * Builds calculator files through the link library's C interface, for tests that need input the
 * tool did not make. write_with_library creates a content for the chosen model, fills one entry
 * for each variable, writes the file and deletes the content on the paths after its creation.
 * program_data prepares the length-prefixed bytes a program variable carries.
 */
#include "library_written_files.h"

// The library's headers are C, with C's restrict, which C++ spells __restrict.
#define restrict __restrict
#include <tifiles.h>
#undef restrict

#include <cstring>

namespace {

CalcModel model_of(library_model model)
{
    switch (model) {
    case library_model::ti83:
        return CALC_TI83;
    case library_model::ti84_plus_ce:
        return CALC_TI84PCE_USB;
    case library_model::ti83_plus:
        break;
    }
    return CALC_TI83P;
}

}  // namespace

std::string program_data(const std::string& body)
{
    std::string data;
    // Low byte first: a body of 11 bytes gives 0B 00 and then the body.
    data += static_cast<char>(body.size() & 0xFF);
    data += static_cast<char>((body.size() >> 8) & 0xFF);
    return data + body;
}

std::string write_with_library(const std::string& path, library_model model,
                               const std::vector<library_variable>& variables)
{
    static const int users = tifiles_library_init();
    static_cast<void>(users);
    FileContent* content = tifiles_content_create_regular(model_of(model));
    if (content == nullptr) {
        return "the library made no file content";
    }
    for (const library_variable& variable : variables) {
        VarEntry* entry = tifiles_ve_create_alloc_data(static_cast<uint32_t>(variable.data.size()));
        if (entry == nullptr) {
            tifiles_content_delete_regular(content);
            return "the library made no variable";
        }
        // Copies at most one byte less than the field holds, leaving its last byte for the
        // terminating zero; a longer name is cut.
        std::strncpy(entry->name, variable.name.c_str(), sizeof entry->name - 1);
        entry->type = variable.type;
        entry->attr = variable.archived ? ATTRB_ARCHIVED : ATTRB_NONE;
        entry->size = static_cast<uint32_t>(variable.data.size());
        std::memcpy(entry->data, variable.data.data(), variable.data.size());
        // The content holds the entry itself from here, so deleting the content frees both.
        tifiles_content_add_entry(content, entry);
    }
    const int error = tifiles_file_write_regular(path.c_str(), content, nullptr);
    tifiles_content_delete_regular(content);
    return error == 0 ? std::string()
                      : "the library could not write " + path + ": error " + std::to_string(error);
}
