#pragma once

#include "core/AppLinks.h"

// The family's entries in the table of links, installed by the composition root.
namespace FamilyLinks {

// Registers the family screens with the screen factory and fills openFamilyHome.
void install(AppLinks::Table& links);

// Pushes the home of familyId (0: the viewer's own family) on from's navigation controller.
void openFamilyHome(AppLinks::Screen* from, qint64 familyId);

}  // namespace FamilyLinks
