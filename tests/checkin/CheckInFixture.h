#pragma once

#include "EventHome.h"

// An event home whose participant list holds a few people: 张三 (remark A001-13800001234), two 李四
// (remarks 1111 and 2222, distinguishing numbers 7 and 8), 王五 and a name with markup in it.
class CheckInFixture : public EventHome
{
public:
    bool init() override
    {
        if (!EventHome::init())
            return false;
        const NewParticipant people[] = {
            {.id = 1, .name = QStringLiteral("张三"), .remark = QStringLiteral("A001-13800001234"), .diffNum = 3},
            {.id = 2, .name = QStringLiteral("李四"), .remark = QStringLiteral("1111"), .diffNum = 7},
            {.id = 3, .name = QStringLiteral("李四"), .remark = QStringLiteral("2222"), .diffNum = 8},
            {.id = 4, .name = QStringLiteral("王五")},
            {.id = 5, .name = QStringLiteral("<b>赵&六</b>")}};
        for (const NewParticipant& person : people) {
            if (addParticipant(person) == 0)
                return false;
        }
        return true;
    }
};
