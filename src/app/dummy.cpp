// Returns 0 and has no other effect on any state.
int parvane_dummy() { return 0; }
