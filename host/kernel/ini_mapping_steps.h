// Runs the steps of ini_mapping_cases.h: here, through the profile functions
// and the registry of the current machine; under Wine, as commands of
// profile_wine_probe.c, whose answers are turned into the same form.
#ifndef QUARN_HOST_KERNEL_INI_MAPPING_STEPS_H
#define QUARN_HOST_KERNEL_INI_MAPPING_STEPS_H

#include <string>

#include "host/kernel/ini_mapping_cases.h"

namespace ini_mapping_steps {

using ini_mapping_cases::Step;

// What the step gives back on the current machine.
std::string Run(const Step& step);

// The probe's command line for the step (with its line end), whether the
// probe answers it with a line, and that line in the form Run gives.
std::string ProbeCommand(const Step& step);
bool ProbeAnswers(const Step& step);
std::string FromProbe(const Step& step, const std::string& line);

// The step for a trace, and bytes in printable form.
std::string Describe(const Step& step);
std::string Show(const std::string& bytes);

}  // namespace ini_mapping_steps

#endif
