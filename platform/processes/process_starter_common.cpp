/*
 * Turns a program lookup into a failed start result, with the user's message for a missing or
 * non-executable program, or into nothing when the program was found and its start may go on.
 */
#include "platform/processes/process_starter.h"

#include "platform/processes/program_lookup.h"

namespace tovrin::platform {

std::optional<StartResult> startFailedLookup(const ProgramLookup& lookup, const std::string& program) {
    StartResult result;
    switch (lookup.outcome) {
        case ProgramLookup::Outcome::NotFound:
            result.error = programNotFoundMessage(program);
            return result;
        case ProgramLookup::Outcome::NotExecutable:
            result.error = programNotExecutableMessage(program);
            return result;
        case ProgramLookup::Outcome::Found:
            break;
    }
    return std::nullopt;
}

}  // namespace tovrin::platform
