#pragma once

#include <string>

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 20;
inline constexpr char kReleaseLetter = 'b';
inline constexpr int kBetaNumber = 0;              // 0: not a beta
inline constexpr int kReleaseCandidateNumber = 0;  // 0: not a release candidate
inline constexpr const char* kProductCode = "PARVANE_01";
inline constexpr const char* kProductName = "Parvane";
inline constexpr const char* kProductTagLine = "Two-pane FTP client";
inline constexpr const char* kMakerName = "Oxwold";

// "%d.%02d%c" and " (beta %d)", else " (RCnn)", else nothing.
std::string FormatVersion(int major, int minor, char letter, int beta, int releaseCandidate);

// The version of this build, for example "1.20b".
const std::string& VersionString();

// The about box's form: " (beta %d)" for a beta, otherwise a single blank; no release-candidate suffix.
std::string AboutVersionText(int major, int minor, char letter, int beta);
