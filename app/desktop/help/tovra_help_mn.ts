<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>FaqScreen</name>
    <message>
        <source>FAQ</source>
        <translation>Түгээмэл асуултууд</translation>
    </message>
    <message>
        <source>What is an Add-on?</source>
        <translation>Нэмэлт төхөөрөмжийн эрх гэж юу вэ?</translation>
    </message>
    <message>
        <source>An Add-on is an extra service that adds 2 more device slots on top of your base plan. Once activated, you can use up to 4 devices at the same time.</source>
        <translation>Нэмэлт төхөөрөмжийн эрх нь үндсэн багц дээрээ 2 төхөөрөмж нэмэх үйлчилгээ. Идэвхжүүлбэл нийт 4 төхөөрөмж дээр зэрэг ашиглана.</translation>
    </message>
    <message>
        <source>How many devices can I use at once?</source>
        <translation>Хэдэн төхөөрөмж дээр зэрэг ашиглах вэ?</translation>
    </message>
    <message>
        <source>The base plan supports 2 devices. With the Add-on activated, you can use up to 4 devices simultaneously.</source>
        <translation>Үндсэн багц 2 төхөөрөмж дэмжинэ. Нэмэлт эрх идэвхжүүлбэл нийт 4 төхөөрөмж дээр зэрэг ашиглах боломжтой.</translation>
    </message>
    <message>
        <source>How do I pay with QPay?</source>
        <translation>QPay-ээр яаж төлөх вэ?</translation>
    </message>
    <message>
        <source>Choose your plan, then scan the QPay QR code or select your banking app to pay. Your subscription activates as soon as the payment is confirmed.</source>
        <translation>Багцаа сонгоод QPay-ийн QR кодыг уншуулах эсвэл банкны аппаа сонгон төлбөрөө хийнэ. Төлбөр баталгаажмагц эрх тань шууд идэвхжинэ.</translation>
    </message>
    <message>
        <source>How do I use my rewards?</source>
        <translation>Урамшуулалаа хэрхэн ашиглах вэ?</translation>
    </message>
    <message>
        <source>When paying for an order, you can apply up to 100% of your reward balance. Rewards accumulate as a percentage of every plan payment.</source>
        <translation>Захиалга төлөхдөө урамшууллын үлдэгдлээ 100% хүртэл ашиглаж болно. Урамшуулал багц бүрийн төлбөрөөс тодорхой хувиар цугларна.</translation>
    </message>
    <message>
        <source>How do I use a promo code?</source>
        <translation>Промо код хэрхэн ашиглах вэ?</translation>
    </message>
    <message>
        <source>Enter your code in the &quot;Promo code&quot; field on the payment screen and the discount is applied instantly.</source>
        <translation>Төлбөрийн дэлгэц дээрх «Промо код» талбарт кодоо оруулбал хөнгөлөлт шууд тооцогдоно.</translation>
    </message>
</context>
<context>
    <name>HelpScreen</name>
    <message>
        <source>Could not open the link.</source>
        <translation>Холбоос нээж чадсангүй.</translation>
    </message>
    <message>
        <source>Help &amp; Support</source>
        <translation>Тусламж &amp; Дэмжлэг</translation>
    </message>
    <message>
        <source>Send an email</source>
        <translation>Имэйл илгээх</translation>
    </message>
    <message>
        <source>Support hours: 24/7 in Mongolian</source>
        <translation>Ажиллах цаг: 24/7 Монгол хэлээр</translation>
    </message>
    <message>
        <source>Chat with us</source>
        <translation>Бидэнтэй чатлах</translation>
    </message>
</context>
<context>
    <name>PrivacyScreen</name>
    <message>
        <source>Back</source>
        <translation>Буцах</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Нууцлалын бодлого</translation>
    </message>
    <message>
        <source>Last updated: 2026.09.08</source>
        <translation>Сүүлд шинэчилсэн: 2026.09.08</translation>
    </message>
    <message>
        <source>1. Who we are</source>
        <translation>1. Бидний тухай</translation>
    </message>
    <message>
        <source>Tovra VPN is operated by Tovra LLC, Ulaanbaatar, Mongolia. This policy covers the information we collect through the Tovra VPN apps and the tovra.mn website, how we use and protect it, and how it is deleted.</source>
        <translation>Tovra VPN үйлчилгээг Монгол Улсын Улаанбаатар хотод бүртгэлтэй Товра ХХК эрхлэн явуулдаг. Энэхүү бодлого нь Tovra VPN апп болон tovra.mn вэб сайтаар дамжуулан бидний цуглуулдаг мэдээлэл, түүнийг хэрхэн ашиглах, хамгаалах, устгах талаар тайлбарлана.</translation>
    </message>
    <message>
        <source>2. Privacy of VPN activity</source>
        <translation>2. VPN үйл ажиллагааны нууцлал</translation>
    </message>
    <message>
        <source>We keep a strict no-log policy: we do not record the sites you visit, your DNS queries, searches, messages, downloaded content or browsing. Account and payment records are stored separately from VPN activity. We do not sell your personal information or use it for advertising, profiling or tracking by others.</source>
        <translation>Бид бүртгэл хөтлөхгүй байх бодлогыг чанд баримталдаг: таны зочилсон сайт, DNS хүсэлт, хайлт, мессеж, татаж авсан агуулга болон хөтчийн үйлдлийг бид бүртгэдэггүй. Бүртгэл болон төлбөрийн мэдээллийг VPN үйл ажиллагаанаас тусад нь хадгална. Бид таны хувийн мэдээллийг худалдахгүй, зар сурталчилгаа, профайл үүсгэх эсвэл бусдын хяналтад ашиглахгүй.</translation>
    </message>
    <message>
        <source>3. Information used to provide the service</source>
        <translation>3. Үйлчилгээнд ашиглах мэдээлэл</translation>
    </message>
    <message>
        <source>To provide the service we use:
• Account data: your e-mail address, your name and a one-way hash of your password.
• Device and sign-in data: a device identifier, the platform, sign-in and last-use time stamps, and a push token when you use notifications.
• Plan and payment records: the plans you buy, their dates and amounts.
• Support correspondence you send us.
• Technical data of web requests, such as time, address and error codes, kept for security and troubleshooting.</source>
        <translation>Үйлчилгээ үзүүлэхийн тулд бид дараах мэдээллийг ашиглана:
• Бүртгэлийн мэдээлэл: имэйл хаяг, нэр болон нууц үгийн нэг чиглэлтэй хэш.
• Төхөөрөмж ба нэвтрэлтийн мэдээлэл: төхөөрөмжийн дугаар, платформ, нэвтэрсэн болон сүүлд ашигласан цаг, мэдэгдэл ашигладаг бол push токен.
• Багц ба төлбөрийн бүртгэл: худалдан авсан багц, огноо, дүн.
• Таны бидэнд илгээсэн тусламжийн захидал.
• Вэб хүсэлтийн техникийн мэдээлэл (цаг, хаяг, алдааны код) — аюулгүй байдал, алдаа засварт зориулж хадгална.</translation>
    </message>
    <message>
        <source>4. How information is used</source>
        <translation>4. Ашиглах зорилго</translation>
    </message>
    <message>
        <source>We use this information to register and sign you in, to check which plan and how many devices your account may use, to confirm orders and payments, to reset passwords, to send notifications and to answer support requests. Never enter your bank password or card details on our website: payments are processed by the payment provider and your bank.</source>
        <translation>Бид эдгээр мэдээллийг бүртгүүлэх, нэвтрэх, таны бүртгэл ямар багц болон хэдэн төхөөрөмж ашиглах эрхтэйг шалгах, захиалга ба төлбөр баталгаажуулах, нууц үг сэргээх, мэдэгдэл илгээх, тусламжийн хүсэлтэд хариулахад ашиглана. Манай вэб сайт дээр банкны нууц үг эсвэл картын мэдээллээ хэзээ ч бүү оруулаарай: төлбөрийг төлбөрийн үйлчилгээ үзүүлэгч болон таны банк боловсруулдаг.</translation>
    </message>
    <message>
        <source>5. Service providers</source>
        <translation>5. Үйлчилгээний нийлүүлэгчид</translation>
    </message>
    <message>
        <source>We work with QPay, the payment provider, which receives the order amount and reference; Google Firebase Cloud Messaging, which receives a push token to deliver notifications; our server infrastructure provider, which hosts the VPN and API servers (some servers are located outside Mongolia); and website hosting and e-mail services, which receive what they need to serve the website and send our e-mails. VPN activity is never passed on to anyone.</source>
        <translation>Бид дараах нийлүүлэгчидтэй хамтран ажилладаг: захиалгын дүн, дугаарыг хүлээн авдаг төлбөрийн үйлчилгээ QPay; мэдэгдэл хүргэхийн тулд push токен хүлээн авдаг Google Firebase Cloud Messaging; VPN болон API серверүүдийг байршуулдаг серверийн дэд бүтцийн нийлүүлэгч (зарим сервер Монгол Улсаас гадна байрлана); вэб сайт ажиллуулах, имэйл илгээхэд шаардлагатай мэдээллийг хүлээн авдаг вэб хостинг ба имэйлийн үйлчилгээ. VPN үйл ажиллагааны мэдээллийг хэнд ч дамжуулахгүй.</translation>
    </message>
    <message>
        <source>6. Cookies and browser storage</source>
        <translation>6. Cookie ба веб хадгалалт</translation>
    </message>
    <message>
        <source>Our website uses authentication cookies to keep you signed in, stores a device identifier, keeps preview data in storage limited to the browser tab and remembers your language choice. None of this is advertising consent, and we use no advertising cookies.</source>
        <translation>Манай вэб сайт таныг нэвтэрсэн хэвээр байлгах баталгаажуулалтын cookie ашиглаж, төхөөрөмжийн дугаар хадгалж, урьдчилан харах мэдээллийг зөвхөн тухайн хөтчийн цонхонд хадгалж, таны сонгосон хэлийг санана. Эдгээрийн аль нь ч зар сурталчилгааны зөвшөөрөл биш бөгөөд бид зар сурталчилгааны cookie ашигладаггүй.</translation>
    </message>
    <message>
        <source>7. Retention and deletion</source>
        <translation>7. Хадгалалт ба устгал</translation>
    </message>
    <message>
        <source>We keep records while your account is active. After a verified deletion request, account and device records are deleted within 30 days. Financial documents may be kept separately for as long as tax and accounting law requires.</source>
        <translation>Таны бүртгэл идэвхтэй байх хугацаанд бид мэдээллийг хадгална. Баталгаажсан устгах хүсэлт ирснээс хойш 30 хоногийн дотор бүртгэл болон төхөөрөмжийн мэдээллийг устгана. Санхүүгийн баримтыг татвар, нягтлан бодох бүртгэлийн хуулийн шаардлагаар тусад нь хадгалж болно.</translation>
    </message>
    <message>
        <source>8. Your rights</source>
        <translation>8. Таны эрх</translation>
    </message>
    <message>
        <source>You may ask to see, correct or permanently delete your information. Send the request from your registered e-mail address to %1. Never include passwords, one-time codes or bank details in a support e-mail.</source>
        <translation>Та өөрийн мэдээллийг үзэх, засах эсвэл бүрмөсөн устгуулахыг хүсч болно. Хүсэлтээ бүртгэлтэй имэйл хаягаасаа %1 хаягт илгээнэ үү. Тусламжийн имэйлд нууц үг, нэг удаагийн код эсвэл банкны мэдээллээ хэзээ ч бүү бичээрэй.</translation>
    </message>
    <message>
        <source>9. Children’s privacy</source>
        <translation>9. Хүүхдийн нууцлал</translation>
    </message>
    <message>
        <source>The service is not directed at children under 13, and we do not knowingly collect their information.</source>
        <translation>Энэхүү үйлчилгээ 13-аас доош насны хүүхдэд зориулагдаагүй бөгөөд бид тэдний мэдээллийг санаатайгаар цуглуулдаггүй.</translation>
    </message>
    <message>
        <source>10. Security and updates</source>
        <translation>10. Хамгаалалт ба шинэчлэлт</translation>
    </message>
    <message>
        <source>All connections use HTTPS/TLS, passwords are stored only as hashes, and access to records is restricted to the staff who need it. Changes to this policy appear on this page with a new date. Send privacy questions to %1.</source>
        <translation>Бүх холболт HTTPS/TLS ашигладаг, нууц үгийг зөвхөн хэш хэлбэрээр хадгалж, мэдээлэлд хандах эрхийг шаардлагатай ажилтнуудаар хязгаарладаг. Энэхүү бодлогын өөрчлөлтийг шинэ огноотойгоор энэ хуудсанд нийтэлнэ. Нууцлалтай холбоотой асуултаа %1 хаягт илгээнэ үү.</translation>
    </message>
</context>
</TS>
