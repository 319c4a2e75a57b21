<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>PlanLabels</name>
    <message>
        <source>1 month</source>
        <translation>1 сар</translation>
    </message>
    <message>
        <source>3 months</source>
        <translation>3 сар</translation>
    </message>
    <message>
        <source>1 year</source>
        <translation>1 жил</translation>
    </message>
    <message>
        <source>Family plan</source>
        <translation>Гэр бүлийн багц</translation>
    </message>
    <message>
        <source>Extra device slot</source>
        <translation>Нэмэлт төхөөрөмжийн эрх</translation>
    </message>
    <message>
        <source>Personal plan</source>
        <translation>Хувийн багц</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Жил бүр</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Сар бүр</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 ГБ</translation>
    </message>
</context>
<context>
    <name>PlansCubit</name>
    <message>
        <source>Failed to load plan list.</source>
        <translation>Багцын жагсаалт ачаалахад алдаа гарлаа.</translation>
    </message>
</context>
</TS>
