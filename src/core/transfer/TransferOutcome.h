#pragma once

// How a radio transfer ended, for callers that go on afterwards (the command-line tool's exit code).
enum class TransferOutcome
{
    Done, // the radio's list was read or written; warnings may have been shown
    // The radio's list was read, but not all of it came over sound (checksum errors that stayed when read
    // again, a record count that disagrees, texts that are not UTF-8); the user has been told how many. Or
    // the list was written, but reading it back found the radio holding something else.
    DoneWithErrors,
    Cancelled, // the user said no, or a check refused the transfer before the radio was touched
    Failed     // the radio was not found or the transfer broke off; the user has been told
};
