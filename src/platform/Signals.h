#pragma once
// SIGINT and SIGTERM end the program cleanly: they raise the stop flag and
// end every running event loop, modal ones included, so the program shuts
// down as if its windows were closed (the private database server is left
// on the way). Long work (the terminal intake, the recalculation queue, the
// time-task loop) checks the flag between its units and ends early.
void QuitOnTerminationSignals();

// Whether a termination signal asked the program to end.
bool StopRequested();