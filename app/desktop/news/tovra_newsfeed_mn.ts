<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>DesktopNews</name>
    <message>
        <source>News</source>
        <translation>Мэдээ</translation>
    </message>
    <message>
        <source>Updates from Tovra VPN and the internet landscape</source>
        <translation>Tovra VPN болон интернет орчны шинэ мэдээлэл</translation>
    </message>
    <message>
        <source>No news yet.</source>
        <translation>Одоогоор мэдээ алга байна.</translation>
    </message>
    <message>
        <source>Failed to load news.</source>
        <translation>Мэдээ ачаалахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Дахин оролдох</translation>
    </message>
    <message>
        <source>Next article</source>
        <translation>Дараагийн нийтлэл</translation>
    </message>
    <message>
        <source>No other articles yet. New posts will appear here.</source>
        <translation>Одоогоор өөр нийтлэл алга. Шинэ мэдээлэл нэмэгдэхэд энд харагдана.</translation>
    </message>
    <message>
        <source>More articles</source>
        <translation>Бусад нийтлэл</translation>
    </message>
</context>
<context>
    <name>FeatureCard</name>
    <message>
        <source>Read more</source>
        <translation>Дэлгэрэнгүй унших</translation>
    </message>
</context>
<context>
    <name>NewsDetailScreen</name>
    <message>
        <source>Could not open the link.</source>
        <translation>Холбоос нээж чадсангүй.</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Буцах</translation>
    </message>
    <message>
        <source>Contact partner</source>
        <translation>Хамтрагчтай холбогдох</translation>
    </message>
    <message>
        <source>View more</source>
        <translation>Дэлгэрэнгүй үзэх</translation>
    </message>
</context>
</TS>
