/*
 * Ties an object's lifetime to its player's object count: CountIn counts at most once, and the
 * destructor uncounts.
 */
#include "movie/display/display_object.h"

#include "movie/display/movie_player.h"

namespace kestrova::display {

DisplayObject::~DisplayObject() {
    if (m_countedBy) m_countedBy->ObjectDestroyed();
}

void DisplayObject::CountIn(MoviePlayer& player) {
    if (m_countedBy) return;
    m_countedBy = &player;
    player.ObjectCreated();
}

}  // namespace kestrova::display
