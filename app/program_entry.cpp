#include "app/program_entry.h"

#include "resources/resources.h"

// Told by the runner before WinMain, read by the pass: one for the process,
// as the program is one.
static RunSharedAnswer sharedFileAnswer = RunSharedAsk;
static RunTypeAnswer uninstallTypeAnswer = RunTypeAsk;
static RunLogDirectory logDirectoryOffer = RunLogDirectoryOffered;

const RESOURCE_ENTRY* ProgramModuleResources(void)
{
    return ProgramResources;
}

void SetSharedFileAnswer(RunSharedAnswer answer)
{
    sharedFileAnswer = answer;
}

RunSharedAnswer SharedFileAnswer(void)
{
    return sharedFileAnswer;
}

void SetUninstallTypeAnswer(RunTypeAnswer answer)
{
    uninstallTypeAnswer = answer;
}

RunTypeAnswer UninstallTypeAnswer(void)
{
    return uninstallTypeAnswer;
}

void SetLogDirectoryOffer(RunLogDirectory offer)
{
    logDirectoryOffer = offer;
}

RunLogDirectory LogDirectoryOffer(void)
{
    return logDirectoryOffer;
}
