/*
 * Turns a lookup that found no program, or one it cannot execute, into a RunResult with a French
 * message, which both runners return as it stands.
 */
#include "platform/processes/process_runner.h"

#include "platform/processes/program_lookup.h"

namespace tovrin::platform {

std::optional<RunResult> runFailedLookup(const ProgramLookup& lookup, const std::string& program) {
    RunResult result;
    switch (lookup.outcome) {
        case ProgramLookup::Outcome::NotFound:
            result.outcome = RunResult::Outcome::NotFound;
            result.error = programNotFoundMessage(program);
            return result;
        case ProgramLookup::Outcome::NotExecutable:
            // The file found, which may not be the name asked for.
            result.outcome = RunResult::Outcome::NotExecutable;
            result.error = programNotExecutableMessage(lookup.path);
            return result;
        case ProgramLookup::Outcome::Found:
            break;
    }
    // Found leaves the switch with nothing, and the caller goes on to start the program.
    return std::nullopt;
}

}  // namespace tovrin::platform
