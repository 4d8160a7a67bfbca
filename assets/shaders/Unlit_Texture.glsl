// Opaque texture times vertex colour; alpha is ignored.
//! blend opaque
//! queue opaque
//! param _Color 1 1 1 1
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = vec4((texture(_MainTex, v_uv) * v_color * _Color).rgb, 1.0); }
