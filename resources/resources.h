// The program's resources as it hands them to the platform.
#ifndef QUARN_RESOURCES_RESOURCES_H
#define QUARN_RESOURCES_RESOURCES_H

#include "win16.h"
#include "resources/resource_ids.h"

// Every resource of the program, ended by an entry whose type is NULL.
extern const RESOURCE_ENTRY ProgramResources[];

#endif
