// The request to end the program that a signal (Ctrl-C, a termination, a hang-up) brings.
// Back ends that catch the signal note it here; work that must not be cut (a save) goes on
// and the request is honoured at the next safe moment, while waits that can be given up (a
// printer that does not drain) look here and stop. Safe to use inside a signal handler.
#pragma once

namespace endrequest {

// Notes the signal that asked the program to end; the first one counts.
void Note(int signal);
// The signal of a request not yet honoured, or 0.
int Pending();
// Forgets a request; for a new run of a program inside the same process.
void Clear();
// Ends the process as the pending signal would have ended it, when there is one; returns
// otherwise. Called once the terminal has been given back, so a request received during
// work that ended the program normally never turns into a success.
void EndIfPending();

}  // namespace endrequest
