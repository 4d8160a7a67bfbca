// The select box's frame. The sprite renderer slices the geometry (sliced draw mode keeps
// the borders at their pixel size), so the shader only tints: texture times vertex colour
// times _Color, blended by alpha.
//! blend alpha
//! queue transparent
//! param _Color 1 1 1 1
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color * _Color; }
