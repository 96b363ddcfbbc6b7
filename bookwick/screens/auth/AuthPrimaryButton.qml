import QtQuick
import Velmora
import Velmora.SignIn
import Velmora.OnboardingKit

// The primary button of a sign-in screen: the phone kit's button in the accent blue with a forward arrow;
// while loading it takes no action and shows its spinner in place of the arrow.
//   label; onTap (function, may be null); loading.
MobButton {
    id: button
    objectName: "authPrimaryButton"
    property var action: null
    property bool loading: false
    icon: "arrow-forward"
    busy: loading
    onTap: loading ? null : action
}
