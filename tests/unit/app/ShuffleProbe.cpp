#include "app/Utilities.h"

#include <cstdio>

// Shuffles the same lists as every other run and prints one order a line.
int main()
{
    for (int size : {2, 3, 10, 10, 52}) {
        QList<int> list;
        for (int i = 0; i < size; ++i)
            list.append(i);
        olvy::shuffle(list);
        for (int value : list)
            std::printf("%d ", value);
        std::printf("\n");
    }
    return 0;
}
