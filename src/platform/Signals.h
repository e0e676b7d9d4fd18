#pragma once
// SIGINT and SIGTERM end the event loop, so the program shuts down as if its
// window were closed (the private database server is stopped on the way).
void QuitOnTerminationSignals();
