// address_checks.h: whether the program is built with the address sanitizer, for the code and
// tests whose memory figures or address-space use it changes.
#ifndef VRLP_UTILS_ADDRESS_CHECKS_H
#define VRLP_UTILS_ADDRESS_CHECKS_H

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool ADDRESS_CHECKS = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool ADDRESS_CHECKS = true;
#else
inline constexpr bool ADDRESS_CHECKS = false;
#endif
#else
inline constexpr bool ADDRESS_CHECKS = false;
#endif

#endif
