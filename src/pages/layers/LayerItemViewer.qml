// One row of the layers list: the eye, the thumbnail and, in a wide row, the
// name box, blend modes and opacity; a narrow row shows the name and opens
// the options flyout for the rest.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
// The controllers' types, by name: the page's own file would hide an unqualified one.
import Tamborelle as Pages

TContainer {
    id: root
    required property Pages.LayerItemViewer page
    objectName: "LayerItemViewer"
    el: root.page.LayerItemBorder
    spacing: 2
    TContainer {
        el: root.page.WidePanel
        Row {
            spacing: 6
            TButton {
                el: root.page.VisibilityButton
                width: 36
                height: 36
            }
            TImage {
                el: root.page.LayerThumbnailImage
                width: 55
                height: 60
            }
            Column {
                spacing: 2
                TTextBox {
                    el: root.page.LayerTitleTextBox
                    width: 170
                    height: 28
                }
                TComboBox {
                    el: root.page.BlendModeComboBox
                    width: 170
                    height: 28
                }
                TSlider {
                    el: root.page.OpacitySlider
                    width: 170
                    height: 24
                }
            }
        }
    }
    TContainer {
        el: root.page.CompactPanel
        Row {
            spacing: 2
            TImage {
                el: root.page.LayerThumbnailBrush
                width: 46
                height: 50
            }
            Column {
                TText {
                    el: root.page.LayerTitleTextBlock
                    width: 68
                    elide: Text.ElideRight
                }
                TButton {
                    el: root.page.OptionsButton
                    width: 30
                    height: 26
                    TFlyout {
                        el: root.page.LayerOptionsFlyout
                        x: 0
                        y: 28
                        Column {
                            spacing: 4
                            TTextBox {
                                el: root.page.FlyoutTitleTextBox
                                width: 200
                            }
                            TToggleSwitch {
                                el: root.page.FlyoutVisibilityToggle
                            }
                            TComboBox {
                                el: root.page.FlyoutBlendModeComboBox
                                width: 200
                            }
                            TSlider {
                                el: root.page.FlyoutOpacitySlider
                                width: 200
                            }
                            TNumberBox {
                                el: root.page.FlyoutOpacityNumberBox
                                width: 120
                            }
                        }
                    }
                }
            }
        }
    }
}
