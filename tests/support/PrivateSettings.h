#pragma once

#include <string>

// Makes home the run's home and settings folder (HOME and the XDG folders) and writes the program
// settings the run starts from: the public hosts of the Internet check and the version check point
// at a closed loopback port, so nothing can reach the outside even when a connect fails, and the
// debug log goes to home, never beside the binary.
void UsePrivateHome(const std::string& home);
