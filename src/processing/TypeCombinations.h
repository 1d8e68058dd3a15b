#pragma once

// Lists of every combination of the element type codes -1, -2, -3, for the explicit
// instantiation of the kernels: M is called once per combination with the codes as arguments.
#define TAVNO_TYPES_2_(M, R) M(R, -1) M(R, -2) M(R, -3)
#define TAVNO_TYPES_2(M) TAVNO_TYPES_2_(M, -1) TAVNO_TYPES_2_(M, -2) TAVNO_TYPES_2_(M, -3)

#define TAVNO_TYPES_3__(M, R, A) M(R, A, -1) M(R, A, -2) M(R, A, -3)
#define TAVNO_TYPES_3_(M, R) TAVNO_TYPES_3__(M, R, -1) TAVNO_TYPES_3__(M, R, -2) TAVNO_TYPES_3__(M, R, -3)
#define TAVNO_TYPES_3(M) TAVNO_TYPES_3_(M, -1) TAVNO_TYPES_3_(M, -2) TAVNO_TYPES_3_(M, -3)

#define TAVNO_TYPES_4___(M, R, A, B) M(R, A, B, -1) M(R, A, B, -2) M(R, A, B, -3)
#define TAVNO_TYPES_4__(M, R, A) \
    TAVNO_TYPES_4___(M, R, A, -1) TAVNO_TYPES_4___(M, R, A, -2) TAVNO_TYPES_4___(M, R, A, -3)
#define TAVNO_TYPES_4_(M, R) TAVNO_TYPES_4__(M, R, -1) TAVNO_TYPES_4__(M, R, -2) TAVNO_TYPES_4__(M, R, -3)
#define TAVNO_TYPES_4(M) TAVNO_TYPES_4_(M, -1) TAVNO_TYPES_4_(M, -2) TAVNO_TYPES_4_(M, -3)
