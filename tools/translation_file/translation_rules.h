// The rules a translation must keep before code is generated from it. A
// broken rule throws translation_error naming the line and the rule.
#pragma once

#include <string>

#include "translation_file/translation_file.h"

// The flow-kind vocabulary: every kind an edge may carry.
bool is_flow_kind(const std::string& kind);

// True for the six relative branches, whose operand is their absolute target.
bool is_branch_opcode(int opcode);

void check_translation(const translation& t, const std::string& file_name);
