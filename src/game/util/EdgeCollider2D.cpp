/*
 * Registers a component that only carries a list of points.
 */
#include "game/util/EdgeCollider2D.h"

namespace sb {

SB_REGISTER(EdgeCollider2D, Component)
void EdgeCollider2D::Bind(ClassBinder<EdgeCollider2D>& b) { b.Field<&EdgeCollider2D::points>("points"); }

} // namespace sb
