#pragma once

// How a radio transfer ended, for callers that go on afterwards (the command-line tool's exit code).
enum class TransferOutcome
{
    Done,      // the radio's list was read or written; warnings may have been shown
    Cancelled, // the user said no, or a check refused the transfer before the radio was touched
    Failed     // the radio was not found or the transfer broke off; the user has been told
};
