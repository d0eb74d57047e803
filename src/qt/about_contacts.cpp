// The contact values come from the build's configuration (see the root CMakeLists.txt).

#include "qt/session.h"

namespace quorvel::qt {

AboutContacts buildContacts() {
    return AboutContacts{QUORVEL_CONTACT_EMAIL, QUORVEL_CONTACT_ICQ, QUORVEL_CONTACT_WEB,
                         QUORVEL_CONTACT_BOTS_WEB};
}

}  // namespace quorvel::qt
