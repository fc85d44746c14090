// Fuzzes what the update check does with a packet from the network: the split
// into header and data, the marker and signature checks (with the built-in
// key, and with the input's own bytes taken as a key, which drives OpenSSL's
// key parser), and ProcessUpdateData on the data and on the whole input, with
// AllowedInteraction 0 so that no dialog or window is involved. Besides the
// sanitizers' findings it stops on a broken invariant of the split or of the
// result codes.
#include "Crypto.h"
#include "HostApplication.h"
#include "UpdateChecker.h"
#include "UpdatePacket.h"
#include "UpdateSettings.h"

#include <cstdint>
#include <cstdlib>

namespace Vezi {

// Declared a friend by UpdateChecker.
struct UpdateCheckerFuzzAccess {
    static bool Process(UpdateChecker& checker, const QByteArray& data) { return checker.ProcessUpdateData(data); }
    static void SetDryRun(UpdateChecker& checker, bool dryRun) { checker.mDryRun = dryRun; }
};

}  // namespace Vezi

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isOutcome(Vezi::UpdateChecker::ResultType result)
{
    using C = Vezi::UpdateChecker;
    return result == C::CheckFailed || result == C::NoNewerVersion || result == C::OnlyIgnoredUpdates
           || result == C::UpdateFound || result == C::RequiredUpdateFound;
}

void process(Vezi::UpdateChecker& checker, const QByteArray& data, bool dryRun)
{
    Vezi::UpdateCheckerFuzzAccess::SetDryRun(checker, dryRun);
    // Without the dialog an error never asks for another attempt.
    require(Vezi::UpdateCheckerFuzzAccess::Process(checker, data));
    require(isOutcome(checker.Result()));
    const bool offered = checker.Result() == Vezi::UpdateChecker::UpdateFound
                         || checker.Result() == Vezi::UpdateChecker::RequiredUpdateFound;
    require(offered == !checker.KeptUpdates().empty());
    for (const auto& entry : checker.KeptUpdates())
        require(entry && entry->PlatformBinary());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const QString key = Vezi::BuiltInPublicRSAKey();
    static const std::shared_ptr<Vezi::UpdateChecker> checker = [] {
        Vezi::HostApplication host = Vezi::Host();
        host.MajorVersion = 1;
        host.MinorVersion = 2;
        host.BugVersion = 0;
        host.StageCode = 3;
        Vezi::SetHost(host);
        auto c = Vezi::UpdateChecker::Create(QString());  // no preferences file
        c->AllowedInteraction = 0;
        c->IgnoreVersion(QStringLiteral("1.3"));
        return c;
    }();

    const QByteArray input(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QByteArray header, data;
    Vezi::SeparatePacket(input, header, data);
    require(!header.contains('\r') && !header.contains('\n'));
    require(input.startsWith(header) && input.endsWith(data));
    const qsizetype lineBreak = input.size() - header.size() - data.size();
    require(lineBreak == 0 ? data.isEmpty() && header == input
                           : lineBreak == 1 || (lineBreak == 2 && input.mid(header.size(), 2) == "\r\n"));

    if (Vezi::HasPacketMarker(header)) {
        // Nobody but the publisher can sign with the built-in key.
        require(!Vezi::PacketSignatureVerifies(header, data, key));
    }
    platform::RSAVerifySignature(data, header, QString::fromLatin1(header.toHex()));

    const bool dryRun = size > 0 && (bytes[0] & 1);
    process(*checker, data, dryRun);
    process(*checker, input, !dryRun);
    return 0;
}
