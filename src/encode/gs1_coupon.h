// SPDX-License-Identifier: MIT
// The North American coupon data structures that AIs (8110) and (8112)
// carry: all digits, each field fixed in length or sized by the length
// indicator before it, and for (8110) optional fields opened by their
// number in increasing order.
#pragma once

namespace qx {

enum Gs1CouponKind {
    kGs1CouponCode,           // (8110)
    kGs1CouponPositiveOffer,  // (8112), positive offer file
};

// data[0..length) against its structure; the detail names the AI, the
// character and the field.
bool CheckGs1Coupon(Gs1CouponKind kind, const char* ai, const char* data, int length,
                    struct Gs1Detail& detail);

}  // namespace qx
