// The invariants a parsed snapshot state must keep before a machine takes
// it: a payload whose digest matches can still carry values that no machine
// reaches, and some of them would index past a table or shift too far.
#pragma once

struct core_machine;

// True when every value of a parsed state lies within the ranges that the
// machine itself keeps between frames.
bool machine_state_in_bounds(const core_machine* s);
