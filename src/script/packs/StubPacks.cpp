// The packs not written yet register nothing; each moves to a file of its own as it is built.
#include "script/packs/Packs.h"
namespace kelvat::packs {
void RegisterGraphicsPack(pascal::THostInterface&) {}
void RegisterExtControlsPack(pascal::THostInterface&) {}
void RegisterMenusPack(pascal::THostInterface&) {}
}
