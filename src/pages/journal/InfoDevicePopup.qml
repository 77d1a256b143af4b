// The device information: the graphics adapter and the machine's memory.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.InfoDevicePopup page
    objectName: "InfoDevicePopup"
    width: 480
    height: 400
    padding: 20
    Grid {
        columns: 2
        columnSpacing: 16
        rowSpacing: 8
        Label {
            text: "Adapter"
        }
        TText {
            el: root.page.AdapterTextBlock
        }
        Label {
            text: "Vendor"
        }
        TText {
            el: root.page.VendorTextBlock
        }
        Label {
            text: "Device id"
        }
        TText {
            el: root.page.DeviceIdTextBlock
        }
        Label {
            text: "Subsystem id"
        }
        TText {
            el: root.page.SubsystemIdTextBlock
        }
        Label {
            text: "Revision"
        }
        TText {
            el: root.page.RevisionTextBlock
        }
        Label {
            text: "OpenGL version"
        }
        TText {
            el: root.page.FeatureLevelTextBlock
        }
        Label {
            text: "Shader model class"
        }
        TText {
            el: root.page.ShaderModelTextBlock
        }
        Label {
            text: "Dedicated video memory"
        }
        TText {
            el: root.page.DedicatedVideoMemoryTextBlock
        }
        Label {
            text: "Dedicated system memory"
        }
        TText {
            el: root.page.DedicatedSystemMemoryTextBlock
        }
        Label {
            text: "Shared system memory"
        }
        TText {
            el: root.page.SharedSystemMemoryTextBlock
        }
        Label {
            text: "System memory"
        }
        TText {
            el: root.page.SystemMemoryTextBlock
        }
    }
}
