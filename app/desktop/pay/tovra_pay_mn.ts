<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>CountriesFeature</name>
    <message>
        <source>Servers in %1</source>
        <translation>Серверүүд: %1</translation>
    </message>
</context>
<context>
    <name>DesktopOrderSummaryBody</name>
    <message>
        <source>Promo discount (%1%)</source>
        <translation>Промо хямдрал (%1%)</translation>
    </message>
    <message>
        <source>Promo discount</source>
        <translation>Промо хямдрал</translation>
    </message>
    <message>
        <source>Order summary</source>
        <translation>Дүнгийн задаргаа</translation>
    </message>
    <message>
        <source>Review your selection before creating the payment.</source>
        <translation>Төлбөр үүсгэхээс өмнө сонголтоо шалгана.</translation>
    </message>
    <message>
        <source>Could not load the quote.</source>
        <translation>Тооцоолол авахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Дахин оролдох</translation>
    </message>
    <message>
        <source>Selected plan</source>
        <translation>Сонгосон багц</translation>
    </message>
    <message>
        <source>Plan price</source>
        <translation>Багцын үнэ</translation>
    </message>
    <message>
        <source>Promo code</source>
        <translation>Промо код</translation>
    </message>
    <message>
        <source>Not used</source>
        <translation>Ашиглаагүй</translation>
    </message>
    <message>
        <source>Bonus applied</source>
        <translation>Урамшуулал ашигласан</translation>
    </message>
    <message>
        <source>Expires on</source>
        <translation>Дуусах огноо</translation>
    </message>
    <message>
        <source>Total due</source>
        <translation>Төлөх дүн</translation>
    </message>
    <message>
        <source>You&apos;ll get %1 (5%) cashback on this payment.</source>
        <translation>Энэ төлбөрөөс %1 (5%) cashback буцаж олгогдоно.</translation>
    </message>
    <message>
        <source>What&apos;s included?</source>
        <translation>Багцад юу багтсан бэ?</translation>
    </message>
    <message>
        <source>Use on %1 devices at once</source>
        <translation>%1 төхөөрөмж дээр зэрэг ашиглана</translation>
    </message>
    <message>
        <source>Unlimited traffic, high speed</source>
        <translation>Хязгааргүй урсгал, өндөр хурд</translation>
    </message>
    <message>
        <source>Payment details</source>
        <translation>Төлбөрийн мэдээлэл</translation>
    </message>
    <message>
        <source>Paid once via QPay. It does not auto-renew.</source>
        <translation>Төлбөр QPay-ээр нэг удаа хийгдэнэ. Автоматаар сунгагдахгүй.</translation>
    </message>
    <message>
        <source>USD amount</source>
        <translation>USD дүн</translation>
    </message>
    <message>
        <source>Today&apos;s rate</source>
        <translation>Өнөөдрийн ханш</translation>
    </message>
    <message>
        <source>QPay amount</source>
        <translation>QPay дүн</translation>
    </message>
    <message>
        <source>Create QPay payment</source>
        <translation>QPay төлбөр үүсгэх</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Идэвхжүүлэх</translation>
    </message>
    <message>
        <source>About the exchange rate</source>
        <translation>Ханшийн тухай</translation>
    </message>
    <message>
        <source>USD is converted to MNT at the bank rate on the day the invoice is created. The amount does not change afterwards.</source>
        <translation>Нэхэмжлэх үүсэх мөчид тухайн өдрийн банкны ханшаар USD→MNT хөрвүүлнэ. Дүн дараа өөрчлөгдөхгүй.</translation>
    </message>
    <message>
        <source>Refund policy</source>
        <translation>Буцаалтын нөхцөл</translation>
    </message>
    <message>
        <source>Activated plans are non-refundable. If something goes wrong, contact us via Support.</source>
        <translation>Идэвхжсэн багцад буцаалт хийгдэхгүй. Асуудал гарвал Тусламж хэсгээр холбогдоно уу.</translation>
    </message>
    <message>
        <source>No card details stored</source>
        <translation>Картын мэдээлэл хадгалахгүй</translation>
    </message>
    <message>
        <source>Payments go through the QPay network. Tovra VPN never stores card numbers.</source>
        <translation>Төлбөр QPay-ийн сүлжээгээр дамжина. Tovra VPN картын дугаар хадгалдаггүй.</translation>
    </message>
    <message>
        <source>Free access will be activated with your promo code — no payment needed.</source>
        <translation>Промо кодоор үнэгүй идэвхжинэ — төлбөр шаардлагагүй.</translation>
    </message>
    <message>
        <source>Your promo code covers this order. No QPay invoice is created.</source>
        <translation>Промо кодоор бүрэн төлөгдөнө. QPay нэхэмжлэх үүсэхгүй.</translation>
    </message>
    <message>
        <source>Your bonus covers this order. No QPay invoice is created.</source>
        <translation>Урамшууллаар бүрэн төлөгдөнө. QPay нэхэмжлэх үүсэхгүй.</translation>
    </message>
    <message>
        <source>+2 devices until your plan ends</source>
        <translation>Багц дуустал +2 төхөөрөмж</translation>
    </message>
</context>
<context>
    <name>DesktopPlansBody</name>
    <message>
        <source>%1 devices</source>
        <translation>%1 төхөөрөмж</translation>
    </message>
    <message>
        <source>Code %1 applied — free</source>
        <translation>%1 код идэвхжлээ — үнэгүй</translation>
    </message>
    <message>
        <source>Code %1 applied</source>
        <translation>%1 код идэвхжлээ</translation>
    </message>
    <message>
        <source>%1% discount applied</source>
        <translation>%1% хямдрал идэвхжлээ</translation>
    </message>
    <message>
        <source>Promo discount</source>
        <translation>Промо хямдрал</translation>
    </message>
    <message>
        <source>Promo %1 (%2%)</source>
        <translation>Промо %1 (%2%)</translation>
    </message>
    <message>
        <source>Save %1%</source>
        <translation>%1% хэмнэнэ</translation>
    </message>
    <message>
        <source> total</source>
        <translation> нийт</translation>
    </message>
    <message>
        <source>/mo</source>
        <translation>/сар</translation>
    </message>
    <message>
        <source>Choose a plan</source>
        <translation>Багц сонгох</translation>
    </message>
    <message>
        <source>Choose the duration and number of devices for one account.</source>
        <translation>Нэг бүртгэлээр ашиглах хугацаа, төхөөрөмжийн тоогоо сонгоно.</translation>
    </message>
    <message>
        <source>Promo code</source>
        <translation>Промо код</translation>
    </message>
    <message>
        <source>Enter a promo code if you have one</source>
        <translation>Промо код байвал энд оруулна уу</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Ашиглах</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Хасах</translation>
    </message>
    <message>
        <source>Invalid code</source>
        <translation>Код хүчингүй байна</translation>
    </message>
    <message>
        <source>Bonus balance: </source>
        <translation>Урамшууллын үлдэгдэл: </translation>
    </message>
    <message>
        <source>Applied up to 100% of the order total.</source>
        <translation>Захиалгын дүнгийн 100% хүртэл ашиглана.</translation>
    </message>
    <message>
        <source>Turn on to deduct up to 100% of the order total.</source>
        <translation>Идэвхжүүлбэл захиалгын дүнгийн 100% хүртэл хасна.</translation>
    </message>
    <message>
        <source>Use bonus balance</source>
        <translation>Урамшууллын үлдэгдэл ашиглах</translation>
    </message>
    <message>
        <source>Could not load pricing. Pull down to refresh.</source>
        <translation>Үнийн мэдээлэл ачаалж чадсангүй. Доош чирж дахин ачаална уу.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Дахин оролдох</translation>
    </message>
    <message>
        <source>No active pricing available right now.</source>
        <translation>Одоогоор идэвхтэй үнийн мэдээлэл алга.</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Хугацаа</translation>
    </message>
    <message>
        <source>Number of devices</source>
        <translation>Төхөөрөмжийн тоо</translation>
    </message>
    <message>
        <source>Included in every plan</source>
        <translation>Бүх багцад багтсан</translation>
    </message>
    <message>
        <source>Unlimited traffic, high speed</source>
        <translation>Хязгааргүй урсгал, өндөр хурд</translation>
    </message>
    <message>
        <source>Mongolian language, QPay payments</source>
        <translation>Монгол хэл, QPay төлбөр</translation>
    </message>
    <message>
        <source>Order summary</source>
        <translation>Захиалгын тойм</translation>
    </message>
    <message>
        <source>Use on %1 devices at once</source>
        <translation>%1 төхөөрөмж дээр зэрэг ашиглана</translation>
    </message>
    <message>
        <source>Plan price</source>
        <translation>Багцын үнэ</translation>
    </message>
    <message>
        <source>Bonus applied</source>
        <translation>Урамшуулал ашигласан</translation>
    </message>
    <message>
        <source>Amount due</source>
        <translation>Төлөх дүн</translation>
    </message>
    <message>
        <source>Expires on</source>
        <translation>Дуусах огноо</translation>
    </message>
    <message>
        <source>You will get %1 (5%) cashback from this payment.</source>
        <translation>Энэ төлбөрөөс %1 (5%) cashback буцаж олгогдоно.</translation>
    </message>
    <message>
        <source>Activate for free</source>
        <translation>Үнэгүй идэвхжүүлэх</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Үргэлжлүүлэх</translation>
    </message>
    <message>
        <source>The total is $0, so no QPay invoice is created — the plan activates immediately.</source>
        <translation>Төлөх дүн $0 тул QPay нэхэмжлэх үүсэхгүй — багц шууд идэвхжинэ.</translation>
    </message>
    <message>
        <source>One-time payment · Does not auto-renew</source>
        <translation>Төлбөр нэг удаагийн · Автоматаар сунгагдахгүй</translation>
    </message>
    <message>
        <source>Free access for %1 days will be activated.</source>
        <translation>%1 хоногийн үнэгүй эрх идэвхжинэ.</translation>
    </message>
    <message>
        <source>Free access will be activated.</source>
        <translation>Үнэгүй эрх идэвхжинэ.</translation>
    </message>
    <message>
        <source>Ends: %1.</source>
        <translation>Дуусах: %1.</translation>
    </message>
    <message>
        <source>No payment required.</source>
        <translation>Төлбөр шаардлагагүй.</translation>
    </message>
</context>
<context>
    <name>DesktopQpayLayout</name>
    <message>
        <source>Scan the QR code with the banking app on your phone.</source>
        <translation>QR кодыг утсан дээрх банкны апп-аар уншуулна уу.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Цуцлах</translation>
    </message>
    <message>
        <source>Test environment — payment is not real</source>
        <translation>Туршилтын орчин — төлбөр бодит биш</translation>
    </message>
    <message>
        <source>Scan the QR code with your phone&apos;s banking app.</source>
        <translation>Утасныхаа банкны апп-аар QR кодыг уншуулна уу.</translation>
    </message>
    <message>
        <source>Check payment</source>
        <translation>Төлбөр шалгах</translation>
    </message>
    <message>
        <source>The plan activates as soon as the payment succeeds. The payment status is kept even if you close this window.</source>
        <translation>Төлбөр амжилттай болсны дараа багц шууд идэвхжинэ. Цонхыг хаасан ч төлбөрийн төлөв хадгалагдана.</translation>
    </message>
    <message>
        <source>Pay with your phone</source>
        <translation>Утсаараа төлнө</translation>
    </message>
    <message>
        <source>Banking apps can&apos;t open on a computer. Scan the QR with any bank app below, or copy the payment code and send it to your phone.</source>
        <translation>Компьютер дээр банкны апп нээгдэхгүй. Доорх аль ч банкны апп-аар QR кодыг уншуулна, эсвэл төлбөрийн кодыг хуулж утас руугаа илгээнэ.</translation>
    </message>
    <message>
        <source>Copy payment code</source>
        <translation>Төлбөрийн кодыг хуулах</translation>
    </message>
    <message>
        <source>Supported bank apps (%1)</source>
        <translation>Дэмжигдэх банкны апп (%1)</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Хуулагдлаа</translation>
    </message>
</context>
<context>
    <name>PayPageHead</name>
    <message>
        <source>Back</source>
        <translation>Буцах</translation>
    </message>
</context>
<context>
    <name>QpayQrCard</name>
    <message>
        <source>QPay QR code</source>
        <translation>QPay QR код</translation>
    </message>
    <message>
        <source>QR code not found</source>
        <translation>QR код олдсонгүй</translation>
    </message>
</context>
<context>
    <name>QpayStatusBox</name>
    <message>
        <source>Waiting for the payment…</source>
        <translation>Төлбөр орж ирэхийг хүлээж байна…</translation>
    </message>
    <message>
        <source>Payment hasn&apos;t been received yet.</source>
        <translation>Төлбөр хараахан бүртгэгдээгүй байна.</translation>
    </message>
    <message>
        <source>This screen updates automatically once paid.</source>
        <translation>Төлөгдмөгц энэ дэлгэц өөрөө шинэчлэгдэнэ.</translation>
    </message>
</context>
</TS>
