// Lets a test make the next heap allocation of the test program throw.
#pragma once

extern bool fail_next_allocation;
