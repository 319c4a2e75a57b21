<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>OnboardingPanel</name>
    <message>
        <source>Everyday use</source>
        <translation>Өдөр тутам</translation>
    </message>
    <message>
        <source>Stay connected</source>
        <translation>Холбоотой байгаарай</translation>
    </message>
    <message>
        <source>Check messages, watch videos, and follow the news wherever you are.</source>
        <translation>Хаана ч байсан мессежээ шалгаж, дуртай видео, мэдээгээ үзээрэй.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Нууцлал</translation>
    </message>
    <message>
        <source>No history is left behind</source>
        <translation>Ямар ч түүх үлдэхгүй</translation>
    </message>
    <message>
        <source>No record is kept of the sites you visit or the things you search for. What was never recorded can&apos;t be looked up later.</source>
        <translation>Ямар сайт үзсэн, юу хайсан бүртгэл үлдэхгүй. Бүртгээгүй зүйлийг хэн ч хожим шалгаж чадахгүй.</translation>
    </message>
    <message>
        <source>Simple to use</source>
        <translation>Хялбар хэрэглээ</translation>
    </message>
    <message>
        <source>One tap and you&apos;re on</source>
        <translation>Нэг дараад холбогдоно</translation>
    </message>
    <message>
        <source>Everything is in Mongolian. One subscription runs on your phone and your computer at the same time.</source>
        <translation>Бүх зүйл монгол хэл дээр. Нэг захиалгаар утас, компьютер хоёуланд нэгэн зэрэг ашиглана.</translation>
    </message>
    <message>
        <source>Desktop app</source>
        <translation>Desktop апп</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>Эхлэх</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Үргэлжлүүлэх</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Алгасах</translation>
    </message>
</context>
</TS>
