#pragma once

// Readers for listing layouts that the Unix, DOS and names-only rules cannot read, tried line by
// line when the listing's own rule fails or reads nonsense. A reader fills the entry only when it
// returns Entry, and never guesses a name or a date it cannot see.

#include "ftp/ListingParser.h"
#include "ftp/ListingText.h"

#include <string_view>

enum class LineReading { Unread, Entry, NotAnEntry };

// Unix long listings with other dates, languages, columns or a leading blank; NetWare.
LineReading ReadUnixVariant(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
LineReading ReadNetWare(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
// DOS and IIS lines with other dates and times; OS/2.
LineReading ReadDosVariant(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
LineReading ReadOs2(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
// VMS, AS/400, MVS, VxWorks and OS-9.
LineReading ReadVms(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
LineReading ReadAs400(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
LineReading ReadMvs(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
LineReading ReadVxWorks(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
LineReading ReadOs9(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
// Lines of facts: EPLF and MLSD-style.
LineReading ReadEplf(std::string_view line, ListingEntry& entry);
LineReading ReadFactLine(std::string_view line, ListingEntry& entry);

// Every reader in turn; the first that knows the line decides.
LineReading ReadAnyLayout(std::string_view line, const listingtext::Today& today, ListingEntry& entry);
// A VMS file name alone on its line: the server wrapped the entry onto the next line.
bool IsWrappedVmsName(std::string_view line);
