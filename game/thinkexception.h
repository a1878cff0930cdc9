#pragma once
// The exception that ends a command run by the game-flow thread when the game is being stopped
// (code 3: a wait ended with notifications inactive). The computer player catches it.

struct BRPCThinkProcActionExp {
    int code = 0;
};
